/*
 * Turns sample values from a callback into Ogg Vorbis bytes, which write then saves to a file.
 * encode sets up a VBR encoder from the constructor's settings plus any lowpass and tags set
 * before, writes the three header packets on their own pages, then feeds frames in chunks and
 * collects every page the stream gives out. All codec state is local to one encode call, so a
 * writer can encode again.
 */
#include "OggWriter.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include <vorbis/vorbisenc.h>

OggWriter::OggWriter(int rate, int channels, float quality, std::uint32_t serial)
    : rate(rate), channels(channels), quality(quality), serial(serial) {}

// Returns the writer so settings chain; 0 or less keeps the encoder's default, since encode
// applies only positive values.
OggWriter& OggWriter::lowpass(double kHz) {
    lowpassKHz = kHz;
    return *this;
}

// Fields keep call order, and a repeated name adds a further field.
OggWriter& OggWriter::tag(const std::string& name, const std::string& value) {
    tags.emplace_back(name, value);
    return *this;
}

std::string OggWriter::encode(std::size_t frames, const std::function<float(std::size_t, int)>& sample) const {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_setup_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("libvorbisenc refused the encoder settings");
    }
    if (lowpassKHz > 0) {
        // A copy, since vorbis_encode_ctl takes a non-const pointer and encode is const; it must
        // run between the VBR setup and vorbis_encode_setup_init.
        double kHz = lowpassKHz;
        vorbis_encode_ctl(&info, OV_ECTL_LOWPASS_SET, &kHz);
    }
    if (vorbis_encode_setup_init(&info) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("libvorbisenc could not set up");
    }

    vorbis_comment comment;
    vorbis_comment_init(&comment);
    for (const auto& field : tags) {
        vorbis_comment_add_tag(&comment, field.first.c_str(), field.second.c_str());
    }
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, int(serial));

    std::string out;
    ogg_page page;
    auto writePage = [&]() {
        out.append(reinterpret_cast<const char*>(page.header), std::size_t(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), std::size_t(page.body_len));
    };
    {
        ogg_packet header, commentHeader, codeHeader;
        vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
        ogg_stream_packetin(&stream, &header);
        ogg_stream_packetin(&stream, &commentHeader);
        ogg_stream_packetin(&stream, &codeHeader);
        // The headers on pages of their own, as the format asks.
        while (ogg_stream_flush(&stream, &page) != 0) writePage();
    }

    // Moves every ready block through analysis and bitrate management into the stream; pageout
    // yields only full pages, so a partial one waits for the final flush.
    auto drain = [&]() {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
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
    for (std::size_t start = 0; start < frames; start += chunk) {
        // At most 4096 frames go in at a time: 10000 frames go as 4096, 4096 and 1808.
        const std::size_t n = std::min(chunk, frames - start);
        float** buffer = vorbis_analysis_buffer(&dsp, int(n));
        for (std::size_t k = 0; k < n; ++k) {
            for (int c = 0; c < channels; ++c) {
                // One array per channel, indexed by frame within this chunk.
                buffer[c][k] = std::clamp(sample(start + k, c), -1.0f, 1.0f);
            }
        }
        vorbis_analysis_wrote(&dsp, int(n));
        drain();
    }
    // No more samples: the encoder closes the stream.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) writePage();

    // Released in the reverse order of their setup.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

bool OggWriter::write(const std::string& path, std::size_t frames,
                      const std::function<float(std::size_t, int)>& sample) const {
    const std::string bytes = encode(frames, sample);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    file.close();
    // Checked after close, so failing to open, write or flush all give false; an exception from
    // encode passes through.
    return !file.fail();
}
