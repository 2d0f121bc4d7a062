/*
 * Encodes a stereo clip into a complete Ogg Vorbis file held in a string. The writer keeps only
 * the VBR quality and the stream serial. encode builds a fresh libvorbis encoder and Ogg stream on
 * each call, so one writer can encode many clips and calls share no state. Data moves from clip
 * samples to analysis blocks, then to packets, then to Ogg pages, and finally into the output
 * string.
 */
#include "OggWriter.h"

#include <algorithm>
#include <stdexcept>

#include <vorbis/vorbisenc.h>

namespace assetgen {

OggWriter::OggWriter(float quality, std::uint32_t serial) : quality(quality), serial(serial) {}

// Order matters: set up the encoder, write the three header packets, feed the audio in chunks,
// signal end of stream, then flush the last page.
std::string OggWriter::encode(const AudioClip& clip) const {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_setup_vbr(&info, 2, kSampleRate, quality) != 0)
        throw std::runtime_error("libvorbisenc refused the encoder settings");
    // Keep the top octave: the game reads the spectrum up to 22 kHz, and by
    // default the encoder cuts everything above 17 to 20 kHz.
    double lowpass = 22.0;
    vorbis_encode_ctl(&info, OV_ECTL_LOWPASS_SET, &lowpass);
    if (vorbis_encode_setup_init(&info) != 0) throw std::runtime_error("libvorbisenc could not set up");

    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "assetgen");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // Each stream gets the given serial rather than a random one, which is what makes the bytes
    // repeatable.
    ogg_stream_init(&stream, int(serial));

    std::string out;
    ogg_page page;
    // Captures page by reference, so it appends whichever page the last pageout or flush filled,
    // header bytes first and then body bytes.
    auto writePage = [&]() {
        out.append(reinterpret_cast<const char*>(page.header), std::size_t(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), std::size_t(page.body_len));
    };
    {
        ogg_packet header, commentHeader, codeHeader;
        // Vorbis needs its three header packets at the very start. Flushing here puts them on
        // pages of their own, so audio begins on a fresh page.
        vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
        ogg_stream_packetin(&stream, &header);
        ogg_stream_packetin(&stream, &commentHeader);
        ogg_stream_packetin(&stream, &codeHeader);
        while (ogg_stream_flush(&stream, &page) != 0) writePage();
    }

    // Takes every block the encoder has ready and encodes it. pageout only gives full pages, so a
    // partial page stays buffered until the final flush.
    auto drain = [&]() {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // A null packet sends the output through the bitrate manager, which flushpacket then
            // drains.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) writePage();
            }
        }
    };
    const std::size_t chunk = 4096;
    for (std::size_t start = 0; start < clip.frames(); start += chunk) {
        // The last chunk is shorter: for 10000 frames the chunks are 4096, 4096 and 1808.
        const std::size_t n = std::min(chunk, clip.frames() - start);
        float** buffer = vorbis_analysis_buffer(&dsp, int(n));
        for (std::size_t k = 0; k < n; ++k) {
            // Samples outside [-1, 1] are hard-clipped here before encoding.
            buffer[0][k] = std::clamp(clip.left[start + k], -1.0f, 1.0f);
            buffer[1][k] = std::clamp(clip.right[start + k], -1.0f, 1.0f);
        }
        vorbis_analysis_wrote(&dsp, int(n));
        drain();
    }
    // Writing zero frames marks the end of the stream. The encoder then finishes its last partial
    // block, and the drain and flush below emit it.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) writePage();

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // An empty clip still gives a valid file: header pages plus an end-of-stream page.
    return out;
}

} // namespace assetgen
