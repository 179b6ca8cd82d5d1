# `cmake --install` puts the VST3 bundle into ~/.vst3 and the standalone app
# into the build's bin folder; generated data goes into the shared
# application-data root once the asset tools exist.
