/*
 * Converts the page profile's margins from millimetres into a frame in points and tracks in
 * FUnfinished the first page not yet finished. Songs are laid out with SongProfile, and the
 * finishing pass then numbers and closes pages in ascending order.
 */
#include "book/BookSharedPages.h"

#include "export/SongPdfExport.h"
#include "pdf/PdfDocument.h"

namespace {

constexpr double kSongGapMM = 8;
constexpr double kRuleThickness = 0.5;
constexpr double kRuleGray = 0.6;

} // namespace

TBookSharedPages::TBookSharedPages(TPdfDocument& Document, const TPdfPageProfile& Profile)
    : Top(MMToPoints(Profile.TopMarginMM)),
      Bottom(MMToPoints(Profile.HeightMM - Profile.BottomMarginMM)),
      Left(MMToPoints(Profile.LeftMarginMM)),
      Right(MMToPoints(Profile.WidthMM - Profile.RightMarginMM)), Gap(MMToPoints(kSongGapMM)),
      SongProfile(Profile), FDocument(Document), FProfile(Profile),
      FUnfinished(Document.PageCount()) {
    SongProfile.PageNumbers = false;
}

void TBookSharedPages::DrawSongRule(double EndY) {
    FDocument.SelectPage(FDocument.PageCount() - 1);
    FDocument.Line(Left, EndY + Gap / 2, Right, EndY + Gap / 2, kRuleThickness, kRuleGray);
}

// End is zero-based and exclusive. FUnfinished only moves forward, so repeating a call with the
// same or a smaller End does nothing, and blank pages are finished without a number.
void TBookSharedPages::FinishPagesBefore(int End, const std::set<int>& Blank) {
    for (; FUnfinished < End; ++FUnfinished) {
        if (FProfile.PageNumbers && !Blank.count(FUnfinished))
            DrawPdfPageNumber(FDocument, FProfile, FUnfinished, qint64(FUnfinished) + 1);
        FDocument.FinishPage(FUnfinished);
    }
}
