#pragma once
// The start every benchmark program that lays out text or draws shares: an offscreen application
// (fonts and image plugins need one), the program's font substitutions, and a private settings
// folder, so that no benchmark reads or writes the user's settings.

#include "platform/FontService.h"

#include <QTemporaryDir>

#include <memory>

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

/// The same, with a State (a window, say) made inside the application just before the
/// benchmarks run and reachable through `global` while they run.
template <typename TApp, typename TState>
int RunOffscreenBenchmarksWith(int argc, char** argv, TState*& global) {
    return RunOffscreenBenchmarks<TApp>(argc, argv, [&global] {
        auto state = std::make_unique<TState>();
        global = state.get();
        benchmark::RunSpecifiedBenchmarks();
        global = nullptr;
    });
}
