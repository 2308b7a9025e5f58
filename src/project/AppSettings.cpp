/*
 * Keeps the last folder, the recent projects and the window's placement in an INI file, and fits a
 * stored placement to the present monitors. Nothing is cached here: each call that needs the file
 * makes a QSettings object of its own. AddRecentProject rewrites the list that ReadRecentProjects
 * gives it. ReadWindowPlacement returns sizes at the stored dpi; RestorePlacement, which touches
 * no settings, scales them with MulDiv before fitting them to the work area.
 */
#include "project/AppSettings.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <climits>

QString SettingsFileName() {
    const QString path = SettingsFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

QVariant ReadSetting(const QString& key, const QVariant& def) {
    QSettings settings(SettingsFileName(), QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return def;
    return settings.value(key, def);
}

void WriteSetting(const QString& key, const QVariant& value) {
    QSettings settings(SettingsFileName(), QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
}

QString ReadLastDirectory(const QString& fallback) {
    QString folder = ReadSetting(QStringLiteral("Files/LastDirectory"), fallback).toString();
    // Checked at each read, as the folder may be gone since it was stored. `fallback` itself comes
    // back unchecked.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return fallback;
    return folder;
}

namespace {

QString RecentKey(int number) {
    return QStringLiteral("Files/Recent%1").arg(number);
}

} // namespace

QStringList ReadRecentProjects() {
    QSettings settings(SettingsFileName(), QSettings::IniFormat);
    QStringList paths;
    for (int number = 1; number <= kMaxRecentProjects; ++number) {
        const QString path = settings.value(RecentKey(number)).toString();
        // The first of two equal paths wins and gaps close up: A, empty, A, B reads as A, B. Paths
        // are compared as exact text, case included.
        if (!path.isEmpty() && !paths.contains(path))
            paths << path;
    }
    return paths;
}

void AddRecentProject(const QString& path) {
    if (path.isEmpty())
        return;
    // Made absolute so that the entry still holds from another working directory and matches its
    // earlier copy in removeAll.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList paths = ReadRecentProjects();
    paths.removeAll(absolute);
    paths.prepend(absolute);
    QSettings settings(SettingsFileName(), QSettings::IniFormat);
    // Goes over the slots, not the list: a ninth path falls off the end, and slots past a shorter
    // list are removed so that no stale entry stays in them.
    for (int number = 1; number <= kMaxRecentProjects; ++number) {
        if (number <= paths.size())
            settings.setValue(RecentKey(number), paths[number - 1]);
        else
            settings.remove(RecentKey(number));
    }
}

void ClearRecentProjects() {
    QSettings settings(SettingsFileName(), QSettings::IniFormat);
    for (int number = 1; number <= kMaxRecentProjects; ++number)
        settings.remove(RecentKey(number));
}

namespace {

/// An integer setting; a value that is not a whole number gives `def`.
int IntValue(const QSettings& settings, const QString& key, int def) {
    // An absent key reads as an empty string, which toInt rejects like a number too large for int,
    // so both give `def`.
    bool ok = false;
    const int value = settings.value(key).toString().trimmed().toInt(&ok);
    return ok ? value : def;
}

bool BoolValue(const QSettings& settings, const QString& key, bool def) {
    const QString text = settings.value(key).toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return def;
}

} // namespace

TStoredPlacement ReadWindowPlacement(const TStoredPlacement& current) {
    TStoredPlacement result = current;
    result.Present = false;
    QSettings settings(SettingsFileName(), QSettings::IniFormat);
    if (settings.status() != QSettings::NoError ||
        !settings.contains(QStringLiteral("Window/Width")))
        return result;
    result.Present = true;
    result.Left = IntValue(settings, QStringLiteral("Window/Left"), current.Left);
    result.Top = IntValue(settings, QStringLiteral("Window/Top"), current.Top);
    result.Width = IntValue(settings, QStringLiteral("Window/Width"), current.Width);
    result.Height = IntValue(settings, QStringLiteral("Window/Height"), current.Height);
    // A stored 0 becomes 48 here, so the dpi can serve as a divisor when sizes are scaled.
    result.Dpi = std::clamp(IntValue(settings, QStringLiteral("Window/DPI"), current.Dpi), 48, 768);
    result.Maximized = BoolValue(settings, QStringLiteral("Window/Maximized"), false);
    result.EditorWidth = IntValue(settings, QStringLiteral("Window/EditorWidth"), 550);
    return result;
}

void WriteWindowPlacement(const TStoredPlacement& placement) {
    QSettings settings(SettingsFileName(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Window/Left"), placement.Left);
    settings.setValue(QStringLiteral("Window/Top"), placement.Top);
    settings.setValue(QStringLiteral("Window/Width"), placement.Width);
    settings.setValue(QStringLiteral("Window/Height"), placement.Height);
    settings.setValue(QStringLiteral("Window/DPI"), placement.Dpi);
    settings.setValue(QStringLiteral("Window/Maximized"), placement.Maximized);
    settings.setValue(QStringLiteral("Window/EditorWidth"), placement.EditorWidth);
    settings.sync();
}

int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    const qint64 product = qint64(a) * b;
    const qint64 half = (c > 0 ? c : -c) / 2;
    // Adding half the divisor, with the product's sign, before the truncating division rounds to
    // nearest: 5 × 1 ÷ 2 becomes (5 + 1) / 2 = 3, and −5 × 1 ÷ 2 gives −3.
    const qint64 rounded = ((product >= 0) == (c > 0)) ? (product + (c > 0 ? half : -half)) / c
                                                       : (product - (c > 0 ? half : -half)) / c;
    return int(std::clamp<qint64>(rounded, INT_MIN, INT_MAX));
}

TRestoredPlacement RestorePlacement(const TStoredPlacement& stored, int currentPpi,
                                    QSize minimumSize, int editorMinWidth,
                                    const TWorkAreaFor& workAreaFor) {
    TRestoredPlacement result;
    const int dpi = std::clamp(stored.Dpi, 48, 768);
    // A width of 1200 stored at 96 dpi becomes 1800 at 144. The position below is left unscaled.
    int w = MulDiv(stored.Width, currentPpi, dpi);
    int h = MulDiv(stored.Height, currentPpi, dpi);
    int left = stored.Left;
    int top = stored.Top;
    const QRect work = workAreaFor(QRect(left, top, qMax(1, w), qMax(1, h)));

    // The minimum is lowered first because std::clamp needs a lower bound no greater than its
    // upper one.
    QSize minimum = minimumSize;
    minimum.setWidth(qMin(minimum.width(), work.width()));
    minimum.setHeight(qMin(minimum.height(), work.height()));
    w = std::clamp(w, minimum.width(), work.width());
    h = std::clamp(h, minimum.height(), work.height());
    // The size already fits the work area, so the upper bound is not below the lower. With a work
    // area starting at 0, 1920 wide, and w = 1800, a left of 500 becomes 120.
    left = std::clamp(left, work.left(), work.left() + work.width() - w);
    top = std::clamp(top, work.top(), work.top() + work.height() - h);

    result.Bounds = QRect(left, top, w, h);
    result.MinimumSize = minimum;
    result.Maximized = stored.Maximized;
    result.EditorWidth = qMax(editorMinWidth, MulDiv(stored.EditorWidth, currentPpi, dpi));
    return result;
}
