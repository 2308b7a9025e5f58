/*
 * Builds the icon from two PNG sizes compiled in as Qt resources.
 */
#include "app/AppIcon.h"

QIcon ApplicationIcon() {
    QIcon icon;
    icon.addFile(QStringLiteral(":/cantiloom/icons/cantiloom-48.png"), QSize(48, 48));
    icon.addFile(QStringLiteral(":/cantiloom/icons/cantiloom-256.png"), QSize(256, 256));
    return icon;
}
