// The cover editor: image choice, dropped files, the cover preview.
#include "app/MainForm.h"

void TSongbookForm::BuildCoverEditor() {}

void TSongbookForm::LayoutCoverPreview() {}

void TSongbookForm::UpdateCoverOptions() {}
