// The main window's entries whose features are built elsewhere (reports, charts, category
// filters and exports, network search, wizard, configuration management). Each says so instead
// of pretending to work; the file shrinks as the features arrive.
#include "desktop/ZOA_DupGui.h"

#include "zoa/core/ZOA_Report.h"
#include "zumgui/GuiMessage.h"

// The shared answer of the entries below: a notice in the report and a message to the user. The
// argument is the subject of both sentences, so it is passed as a phrase with a capital letter and
// no full stop. Nothing else in the window changes, and a running search goes on.
void ZOA_DupGui::NotBuilt(const char* what) {
    ZOA_REPORT(ZOA_LEVEL_NOTICE, "ZOA_DupGui: %s is not part of this build", what);
    norv::ShowInfo(this, QString("%1 is not available in this version.").arg(what));
}

void ZOA_DupGui::ClsEditFilters() {
    NotBuilt("Filtering by file categories");
}
void ZOA_DupGui::ClsCopyToClipboard() {
    NotBuilt("Copying file categories");
}
// The exports of categories, to a database or to one of the file formats, all pass the same
// phrase, so neither the message nor the report tells which of them was chosen.
void ZOA_DupGui::ClsExportToDatabase() {
    NotBuilt("Exporting file categories");
}
void ZOA_DupGui::ClsExportCategoriesPdf() {
    NotBuilt("Exporting file categories");
}
void ZOA_DupGui::ClsExportCategoriesCsv() {
    NotBuilt("Exporting file categories");
}
void ZOA_DupGui::ClsExportCategoriesText() {
    NotBuilt("Exporting file categories");
}
void ZOA_DupGui::ClsExportCategoriesHtml() {
    NotBuilt("Exporting file categories");
}
void ZOA_DupGui::ClsExportCategoriesXml() {
    NotBuilt("Exporting file categories");
}
void ZOA_DupGui::ClsExportCategoriesExcel() {
    NotBuilt("Exporting file categories");
}
void ZOA_DupGui::CopyToClipboard() {
    NotBuilt("Copying duplicate files");
}
void ZOA_DupGui::ExportToDatabase() {
    NotBuilt("Exporting to an SQL database");
}
void ZOA_DupGui::LoadResults() {
    NotBuilt("Loading reports");
}
void ZOA_DupGui::OpenReportDatabase() {
    NotBuilt("The report database");
}
void ZOA_DupGui::FindNetworkDuplicates() {
    NotBuilt("Network search");
}
// The triggered action is left unnamed, because the answer is the same for every chart.
void ZOA_DupGui::ChartsMenuTriggered(QAction*) {
    NotBuilt("Charts");
}
void ZOA_DupGui::BatchExportReports() {
    NotBuilt("Batch export");
}
void ZOA_DupGui::SaveReport() {
    NotBuilt("Saving reports");
}
void ZOA_DupGui::SearchFiles() {
    NotBuilt("Searching files in the results");
}
void ZOA_DupGui::ViewSlides() {
    NotBuilt("Slides");
}
void ZOA_DupGui::ConnectNetworkDrive() {
    NotBuilt("Network drives");
}
void ZOA_DupGui::ManageNetworkDrives() {
    NotBuilt("Network drives");
}
