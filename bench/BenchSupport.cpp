#include "BenchSupport.h"

#include "pdf/PdfDocument.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

std::vector<QByteArray> PdfStreamBytes(const TPdfDocument& doc) {
    std::vector<QByteArray> streams;
    for (int i = 0; i < doc.FontCount(); ++i)
        streams.push_back(doc.Font(i).Data());
    for (int p = 0; p < doc.PageCount(); ++p)
        streams.push_back(doc.PageContent(p));
    return streams;
}

qint64 TotalBytes(const std::vector<QByteArray>& streams) {
    qint64 bytes = 0;
    for (const QByteArray& s : streams)
        bytes += s.size();
    return bytes;
}

void DeflateEach(const std::vector<QByteArray>& streams, std::vector<unsigned char>& out) {
    for (const QByteArray& s : streams) {
        uLongf size = compressBound(uLong(s.size()));
        if (out.size() < size)
            out.resize(size);
        compress2(out.data(), &size, reinterpret_cast<const Bytef*>(s.constData()), uLong(s.size()),
                  Z_DEFAULT_COMPRESSION);
        benchmark::DoNotOptimize(out.data());
    }
}
