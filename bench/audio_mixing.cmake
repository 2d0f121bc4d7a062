# Encodes its own stand-in sounds with the project's OGG writer.
target_link_libraries(bench_audio_mixing PRIVATE kel_ogg_writer)
