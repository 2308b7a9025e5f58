// The diagram strip under the draft preview.
#include "app/MainForm.h"

void TSongbookForm::BuildDiagramStrip() {}

void TSongbookForm::RebuildDiagramStrip() {}

void TSongbookForm::LayoutDiagramStrip() {}
