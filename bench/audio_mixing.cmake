# Encodes its own stand-in sounds with the tests' OGG writer.
target_sources(bench_audio_mixing PRIVATE ${CMAKE_SOURCE_DIR}/tests/audio/OggWriter.cpp)
target_include_directories(bench_audio_mixing PRIVATE ${CMAKE_SOURCE_DIR}/tests/audio)
target_link_libraries(bench_audio_mixing PRIVATE PkgConfig::VORBISENC)
