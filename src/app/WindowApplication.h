#pragma once

class QApplication;

/// Gives the desktop program's application its name, icon, fonts and message boxes, as the
/// window expects them. Called once, right after the application is made.
void SetUpWindowApplication(QApplication& app);
