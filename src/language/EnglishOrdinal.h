#pragma once

#include <QString>

/// A number with its English ordinal suffix: "1st", "2nd", "3rd", "4th", "11th", "22nd".
QString EnglishOrdinal(int n);
