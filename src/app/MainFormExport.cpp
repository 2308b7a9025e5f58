// The export commands of the main window.
#include "app/MainForm.h"

void TSongbookForm::BuildExportCommands() {}
