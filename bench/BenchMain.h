#pragma once
// The start every benchmark program that lays out text or draws shares: an offscreen application
// (fonts and image plugins need one), the program's font substitutions, and a private settings
// folder, so that no benchmark reads or writes the user's settings.

#include "platform/FontService.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

/// Runs the registered benchmarks inside an offscreen TApp (QGuiApplication, or QApplication for
/// the windows). `run` runs them and may set up state around them; returns the exit code.
template <typename TApp, typename TRun>
int RunOffscreenBenchmarks(int argc, char** argv, TRun&& run) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    TApp app(argc, argv);
    InstallQtFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    run();
    benchmark::Shutdown();
    return 0;
}

/// The same, running the benchmarks as they are.
template <typename TApp> int RunOffscreenBenchmarks(int argc, char** argv) {
    return RunOffscreenBenchmarks<TApp>(argc, argv, [] { benchmark::RunSpecifiedBenchmarks(); });
}
