#pragma once

#include <QIcon>

/// The program's icon (the chord-diagram mark) at the sizes the desktop asks for; it is built into
/// the executable, so windows show it also when the program runs from its build folder.
QIcon ApplicationIcon();
