/*
 * Builds an English ordinal from the number's last digits.
 */
#include "language/EnglishOrdinal.h"

QString EnglishOrdinal(int n) {
    const char* suffix = "th";
    // 11 to 13 keep "th": 112 % 100 is 12, giving "112th".
    if (n % 100 < 11 || n % 100 > 13) {
        if (n % 10 == 1)
            suffix = "st";
        else if (n % 10 == 2)
            suffix = "nd";
        else if (n % 10 == 3)
            suffix = "rd";
    }
    return QString::number(n) + QLatin1String(suffix);
}
