#pragma once

// What the layout and image targets need before their first input: a GUI application on the
// offscreen platform (fonts and image plugins) and the program's font substitutions.

/// Creates the application once; safe to call from LLVMFuzzerInitialize.
void StartOffscreenApplication(int* argc, char*** argv);
