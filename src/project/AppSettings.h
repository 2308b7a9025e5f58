#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// settings.ini: every key the program keeps between runs, in one place. Each access opens the
// file, reads or writes what it needs and closes it; every failure is ignored, so a missing,
// unreadable or garbled file simply gives the defaults.

/// The full path of settings.ini; creates its folder when it is missing.
QString SettingsFileName();

/// The value of "Section/Key", or `def` when absent or unreadable.
QVariant ReadSetting(const QString& key, const QVariant& def = QVariant());

/// Writes "Section/Key"; errors are ignored.
void WriteSetting(const QString& key, const QVariant& value);

/// The folder file dialogs open in: the stored LastDirectory when it still exists, else `fallback`.
QString ReadLastDirectory(const QString& fallback);

/// How many project files the recent list keeps.
inline constexpr int kMaxRecentProjects = 8;

/// The recent project files, newest first ([Files] Recent1…Recent8); empty entries are skipped.
QStringList ReadRecentProjects();

/// Puts `path` first in the recent list, once (an older entry of the same file goes), keeps at
/// most kMaxRecentProjects entries and writes the list; errors are ignored.
void AddRecentProject(const QString& path);
/// Forgets every recent project file; the files themselves are untouched.
void ClearRecentProjects();

/// The Window section as stored. Sizes are device pixels at the stored `Dpi`.
struct TStoredPlacement {
    bool Present = false; ///< the section has a Width key; nothing else is applied without it
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int Dpi = 96;
    bool Maximized = false;
    int EditorWidth = 550;
};

/// Reads the Window section; `current` supplies the defaults of absent keys (its Dpi is the
/// window's current one).
TStoredPlacement ReadWindowPlacement(const TStoredPlacement& current);

/// Writes the Window section.
void WriteWindowPlacement(const TStoredPlacement& placement);

/// Where a restored window goes, all in device pixels at the current dpi.
struct TRestoredPlacement {
    QRect Bounds;
    QSize MinimumSize;
    bool Maximized = false;
    int EditorWidth = 0;
};

/// The work area of the monitor nearest to a rectangle.
using TWorkAreaFor = std::function<QRect(const QRect& rect)>;

/// Scales a stored placement from its dpi to `currentPpi`, then fits it into the work area of
/// the nearest monitor: the minimum size is lowered to the work area where it is larger, the size
/// clamped between minimum and work area, the position clamped so the window lies inside.
/// `editorMinWidth` bounds the restored editor width from below.
TRestoredPlacement RestorePlacement(const TStoredPlacement& stored, int currentPpi,
                                    QSize minimumSize, int editorMinWidth,
                                    const TWorkAreaFor& workAreaFor);

/// a × b ÷ c in integers, rounded to nearest (halves away from zero).
int MulDiv(int a, int b, int c);
