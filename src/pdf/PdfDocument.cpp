#include "pdf/PdfDocument.h"

#include "platform/AppError.h"

#include <QPainter>

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

/// Larger images would need gigabytes once converted and compressed in memory.
constexpr qint64 MaxBitmapPixels = 60'000'000;

/// The control-point distance of a cubic Bézier quarter circle of radius 1.
constexpr double BezierCircle = 0.5522847498;

} // namespace

void AppendPdfNumber(QByteArray& out, double value) {
    if (!std::isfinite(value)) {
        out.append('0');
        return;
    }
    // The shortest decimal form that reads back as the value: rounding it, not the binary
    // value, gives what a person reading the number expects (2.0005 → 2.001).
    char digits[400];
    const auto result =
        std::to_chars(digits, digits + sizeof digits, std::fabs(value), std::chars_format::fixed);
    int length = int(result.ptr - digits);
    int point = length;
    for (int i = 0; i < length; ++i)
        if (digits[i] == '.') {
            point = i;
            break;
        }
    if (length - point - 1 > 3) {
        const bool roundUp = digits[point + 4] >= '5';
        length = point + 4;
        if (roundUp) {
            int i = length - 1;
            for (; i >= 0; --i) {
                if (digits[i] == '.')
                    continue;
                if (digits[i] != '9') {
                    ++digits[i];
                    break;
                }
                digits[i] = '0';
            }
            if (i < 0) { // carried past the first digit: 999.9996 → 1000
                std::memmove(digits + 1, digits, size_t(length));
                digits[0] = '1';
                ++length;
                ++point;
            }
        }
    }
    if (point < length) {
        while (length > point + 1 && digits[length - 1] == '0')
            --length;
        if (length == point + 1)
            length = point;
    }
    bool zero = true;
    for (int i = 0; i < length && zero; ++i)
        zero = digits[i] == '0' || digits[i] == '.';
    if (value < 0 && !zero)
        out.append('-');
    out.append(digits, length);
}

void AppendPdfHex4(QByteArray& out, unsigned value) {
    static const char digits[] = "0123456789ABCDEF";
    const char hex[4] = {digits[(value >> 12) & 15], digits[(value >> 8) & 15],
                         digits[(value >> 4) & 15], digits[value & 15]};
    out.append(hex, 4);
}

QString FormatPdfNumber(double value) {
    QByteArray out;
    AppendPdfNumber(out, value);
    return QString::fromLatin1(out);
}

TPdfDocument::TPdfDocument(double Width, double Height) : FWidth(Width), FHeight(Height) {}

TPdfDocument::~TPdfDocument() {
    FPages.clear();
    FImages.clear();
    FFonts.clear();
}

int TPdfDocument::NewPage() {
    FPages.emplace_back();
    FPage = int(FPages.size()) - 1;
    AppendLine("0 g 0 G");
    return FPage;
}

void TPdfDocument::SelectPage(int Index) {
    if (Index < 0 || Index >= PageCount())
        throw EAppError(QStringLiteral("PDF page index out of range (%1)").arg(Index));
    FPage = Index;
}

const QByteArray& TPdfDocument::PageContent(int Index) const {
    if (Index < 0 || Index >= PageCount())
        throw EAppError(QStringLiteral("PDF page index out of range (%1)").arg(Index));
    return FPages[size_t(Index)];
}

QByteArray& TPdfDocument::SelectedPage() {
    if (FPage < 0)
        throw EAppError(QStringLiteral("PDF page is not selected"));
    return FPages[size_t(FPage)];
}

void TPdfDocument::AppendLine(const QByteArray& Value) {
    QByteArray& page = SelectedPage();
    page.append(Value);
    page.append('\n');
}

int TPdfDocument::FontIndex(const QString& Family, bool Bold, bool Italic) {
    const QString key = PdfFontName(Family, Bold, Italic);
    for (size_t i = 0; i < FFonts.size(); ++i)
        if (FFonts[i]->Name == key)
            return int(i);
    FFonts.push_back(std::make_unique<TPdfFont>(Family, Bold, Italic));
    return int(FFonts.size()) - 1;
}

double TPdfDocument::TextWidth(const QString& S, const QString& Family, double Size, bool Bold,
                               bool Italic) {
    return FFonts[size_t(FontIndex(Family, Bold, Italic))]->Width(S, Size);
}

void TPdfDocument::Text(double X, double Y, const QString& S, const QString& Family, double Size,
                        bool Bold, bool Italic) {
    if (S.isEmpty())
        return;
    SelectedPage(); // refuse before a font is created for a document without pages
    const int index = FontIndex(Family, Bold, Italic);
    const QByteArray glyphs = FFonts[size_t(index)]->Encode(S);
    QByteArray line;
    line.reserve(64 + glyphs.size());
    line.append("BT /F").append(QByteArray::number(index)).append(' ');
    AppendPdfNumber(line, Size);
    line.append(" Tf 1 0 0 1 ");
    AppendPdfNumber(line, X);
    line.append(' ');
    AppendPdfNumber(line, FHeight - Y - Size);
    line.append(" Tm <").append(glyphs).append("> Tj ET");
    AppendLine(line);
}

void TPdfDocument::Line(double X1, double Y1, double X2, double Y2, double Thickness) {
    QByteArray line;
    AppendPdfNumber(line, Thickness);
    line.append(" w ");
    AppendPdfNumber(line, X1);
    line.append(' ');
    AppendPdfNumber(line, FHeight - Y1);
    line.append(" m ");
    AppendPdfNumber(line, X2);
    line.append(' ');
    AppendPdfNumber(line, FHeight - Y2);
    line.append(" l S");
    AppendLine(line);
}

void TPdfDocument::Circle(double X, double Y, double Radius, bool Filled) {
    const double r = Radius;
    const double k = r * BezierCircle;
    const double c = FHeight - Y;
    QByteArray line;
    if (!Filled)
        line.append("0.5 w ");
    const auto step = [&line](std::initializer_list<double> values, const char* op) {
        for (const double v : values) {
            AppendPdfNumber(line, v);
            line.append(' ');
        }
        line.append(op).append(' ');
    };
    step({X + r, c}, "m");
    step({X + r, c + k, X + k, c + r, X, c + r}, "c");
    step({X - k, c + r, X - r, c + k, X - r, c}, "c");
    step({X - r, c - k, X - k, c - r, X, c - r}, "c");
    step({X + k, c - r, X + r, c - k, X + r, c}, "c");
    line.append(Filled ? "h f" : "h S");
    AppendLine(line);
}

void TPdfDocument::BitmapImage(double X, double Y, double Width, double Height,
                               const QImage& Bitmap) {
    if (Bitmap.isNull() || Bitmap.width() <= 0 || Bitmap.height() <= 0)
        throw EAppError(QStringLiteral("Invalid PDF bitmap"));
    if (qint64(Bitmap.width()) * qint64(Bitmap.height()) > MaxBitmapPixels)
        throw EAppError(QStringLiteral("PDF bitmap is too large"));
    SelectedPage(); // refuse before the image is converted and registered

    QImage work;
    if (Bitmap.hasAlphaChannel()) {
        work = QImage(Bitmap.size(), QImage::Format_RGB888);
        if (work.isNull())
            throw EAppError(QStringLiteral("PDF bitmap is too large"));
        work.fill(Qt::white);
        QPainter painter(&work);
        painter.drawImage(0, 0, Bitmap);
    } else {
        work = Bitmap.convertToFormat(QImage::Format_RGB888);
        if (work.isNull())
            throw EAppError(QStringLiteral("PDF bitmap is too large"));
    }

    auto bitmap = std::make_unique<TPdfBitmap>();
    bitmap->Width = work.width();
    bitmap->Height = work.height();
    const qsizetype rowBytes = qsizetype(work.width()) * 3;
    bitmap->Pixels.resize(rowBytes * work.height());
    for (int y = 0; y < work.height(); ++y)
        std::memcpy(bitmap->Pixels.data() + rowBytes * y, work.constScanLine(y), size_t(rowBytes));
    work = QImage();

    QByteArray line("q ");
    AppendPdfNumber(line, Width);
    line.append(" 0 0 ");
    AppendPdfNumber(line, Height);
    line.append(' ');
    AppendPdfNumber(line, X);
    line.append(' ');
    AppendPdfNumber(line, FHeight - Y - Height);
    line.append(" cm /Im").append(QByteArray::number(qint64(FImages.size()))).append(" Do Q");
    FImages.push_back(std::move(bitmap));
    AppendLine(line);
}
