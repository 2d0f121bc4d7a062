/*
 * Turns a sample function into an OGG Vorbis file for the audio tests. synthesize fills an
 * interleaved float buffer, and writeOgg encodes it with libvorbis in VBR mode. writeOgg writes
 * the three header packets first, then feeds the samples in 1024-frame chunks. After each chunk it
 * drains finished blocks into packets and pages, and then it signals end of stream and flushes the
 * last page. Failing to open the file, to start the encoder, to write a page, or to close the file
 * makes it return false.
 */
#include "OggWriter.h"

#include <cstdio>
#include <algorithm>

#include <vorbis/vorbisenc.h>

namespace {

// Flush forces out partly filled pages, while pageout yields only full ones. The first short write
// returns false, and pages already written stay in the file.
bool writePages(ogg_stream_state* stream, FILE* out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(stream, &page) : ogg_stream_pageout(stream, &page)) {
        if (std::fwrite(page.header, 1, page.header_len, out) != static_cast<size_t>(page.header_len) ||
            std::fwrite(page.body, 1, page.body_len, out) != static_cast<size_t>(page.body_len)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<float> synthesize(int frames, int channels, const std::function<float(int, int)>& sample) {
    // Interleaved layout: frame f, channel c sits at f * channels + c, so the right channel of
    // stereo frame 3 is index 7.
    std::vector<float> samples(static_cast<size_t>(frames) * channels);
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            samples[static_cast<size_t>(f) * channels + c] = sample(f, c);
        }
    }
    return samples;
}

bool writeOgg(const std::string& path, int rate, int channels, const std::vector<float>& samples) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    // High quality keeps tones and levels close to what was synthesized.
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.9f) != 0) {
        vorbis_info_clear(&info);
        std::fclose(out);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // Flushing ends a page after the headers, so no audio packet shares their pages.
    bool ok = writePages(&stream, out, true);

    // Once ok is false, the short-circuit skips further writes, but the encoder keeps consuming
    // blocks.
    auto drain = [&]() {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                ok = ok && writePages(&stream, out, false);
            }
        }
    };
    // Integer division drops any trailing partial frame. For example, 2500 frames are fed as
    // chunks of 1024, 1024 and 452.
    const int frames = static_cast<int>(samples.size() / channels);
    const int blockFrames = 1024;
    for (int start = 0; start < frames && ok; start += blockFrames) {
        int count = std::min(blockFrames, frames - start);
        float** buffer = vorbis_analysis_buffer(&dsp, count);
        for (int f = 0; f < count; ++f) {
            for (int c = 0; c < channels; ++c) {
                // The encoder takes one buffer per channel, so the interleaved samples are split
                // here.
                buffer[c][f] = samples[static_cast<size_t>(start + f) * channels + c];
            }
        }
        vorbis_analysis_wrote(&dsp, count);
        drain();
    }
    // No more samples: the encoder closes the stream.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    ok = ok && writePages(&stream, out, true);

    // Cleanup runs after failed writes too, in the reverse order of setup.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // A failing fclose also means false, since buffered bytes may not have reached the file.
    return std::fclose(out) == 0 && ok;
}
