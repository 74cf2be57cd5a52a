/*
 * Takes duplicate sets and category records out of the program as clipboard text, as rows of an
 * ODBC table, or as files. Both database exports follow one path: OpenTable settles the connection
 * and the table with the user, then InsertRows writes the rows in one transaction through a
 * binding callback. The file exports settle the target and any overwriting first and write
 * afterwards. Category records are borrowed from the classifier, so a selection has to be used
 * before the classifier clears.
 */
#include "dialogs/shared/DupExports.h"

#include "classifier/ZOA_DupClassifier.h"
#include "dialogs/shared/CategoryFilter.h"
#include "dialogs/shared/CategoryRows.h"
#include "exporters/ZOA_DupExporter.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "reports/DupReportFiles.h"
#include "reports/ZOA_DupBatchReporter.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zoa/sql/OdbcStatement.h"
#include "zoa/sql/SqlTransaction.h"
#include "zoa/text/ZOA_Format.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/classify/ZOA_CatExporter.h"
#include "zum/classify/ZOA_ClsCategory.h"
#include "zum/config/ZUM_Config.h"
#include "zum/config/ZUM_Format.h"
#include "zum/rules/ZOA_SearchRuleList.h"
#include "zum/rules/ZOA_SearchRuleSet.h"
#include "zum/sql/ZOA_SqlManager.h"
#include "zum/tables/ZOA_UserInfo.h"
#include "zumgui/progress/ZOA_ProgressDlgEx.h"
#include "zumgui/reports/ZOA_SaveReportBatchDlg.h"
#include "zumgui/text/GuiMessage.h"
#include "zumgui/widgets/ZOA_EntryDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cinttypes>
#include <cstdio>
#include <functional>
#include <memory>

namespace norv {

namespace {

// The text stays empty when the conversion fails. Unlike BindFileTime, this does not single out a
// zero time but leaves it to the conversion.
std::string FileDateTime(uint64_t absTime) {
    ZOA_DATE date{};
    ZOA_TIME time{};
    char text[ZOA_SHORT_TEXT] = {};
    if (ZOA_ConvertAbsTime(absTime, &date, &time)) ZUM_BuildDateTimeString(&date, &time, text, sizeof text);
    return text;
}

// A time that cannot be converted, or whose year lies outside 1601 to 9999, is bound as NULL, so
// the row is written without that date.
void BindFileTime(OdbcStatement* statement, int index, uint64_t absTime) {
    ZOA_DATE date{};
    ZOA_TIME time{};
    // A time the file system does not keep (0) is no date at all.
    if (!absTime || !ZOA_ConvertAbsTime(absTime, &date, &time) || date.year < 1601 || date.year > 9999) {
        statement->BindNull(index);
        return;
    }
    SqlTimestamp stamp;
    stamp.year = int(date.year);
    stamp.month = date.month;
    stamp.day = date.day;
    stamp.hour = time.hour;
    stamp.minute = time.minute;
    stamp.second = time.second;
    statement->BindTimestamp(index, stamp);
}

// A percentage: 250 of 1000 gives 25.0. Both values become double before the division, since an
// integer quotient would drop the fraction, and a zero total gives 0 instead of dividing by zero.
double Share(uint64_t space, uint64_t total) {
    return space && total ? double(space) / double(total) * 100.0 : 0.0;
}

// The connection, the checked table name and, when absent, the table: everything before the
// rows. No connection when the export ends here (the reason was shown, if any).
struct TableTarget {
    // Null is the sign callers test for; quoted is filled only together with a connection.
    std::unique_ptr<ZOA_SqlManager> sql;
    std::string quoted;
};

// MySQL by default reads double quotes as a string literal, hence the backtick there; other
// servers get the standard double quote.
std::string QuoteIdentifier(const ZOA_SqlManager& sql, const char* name) {
    // The name is a plain identifier, so it holds no quote of either kind.
    const char quote = sql.GetServerType() == ZOA_SQL_SERVER_MYSQL ? '`' : '"';
    return std::string(1, quote) + name + quote;
}

// In columns "@DT" stands for the server's date-time type (TIMESTAMP on PostgreSQL).
TableTarget OpenTable(const DatabaseExport& where, std::string columns) {
    // Filled only at the very end, so every early return hands back a null connection. Until then
    // the connection belongs to a local pointer, which releases it on those paths.
    TableTarget target;
    if (!where.user || !where.user->GetEnableOdbc()) {
        ShowInfo(where.parent, "In order to enable database export, open the 'Options' dialog\nand specify a "
                               "valid ODBC data source, user name and password.");
        return target;
    }
    auto sql = std::make_unique<ZOA_SqlManager>(where.config, where.user, where.params);
    char error[4096] = {};
    if (!sql->Connect(where.user->GetOdbcDataSource(), where.user->GetOdbcUser(),
                      where.user->GetOdbcPassword(), error, sizeof error)) {
        QString text = "Unable to connect to the specified ODBC data source.";
        if (error[0]) text += "\n" + QString::fromUtf8(error);
        ShowError(where.parent, text);
        return target;
    }
    ZOA_EntryDlg entry(where.parent, "Enter SQL Database Table Name");
    entry.AddEntry("Database Table Name:", "", 130);
    // A cancelled dialog or an empty name ends the export without a message.
    if (entry.exec() != QDialog::Accepted) return target;
    char name[260] = {};
    if (!entry.GetEntryValue(0, name, sizeof name) || !name[0]) return target;
    // A table name cannot be a bound parameter and is pasted into the SQL text, so this check must
    // come before the name is quoted or used in a statement.
    if (!ZOA_SqlInterface::IsPlainIdentifier(name)) {
        ShowMessage(
            where.parent, MessageKind::Warning, "Message",
            QString("\"%1\" is not a valid table name.\nUse 1 to 130 letters, digits and underscores, "
                    "not beginning with a digit.")
                .arg(QString::fromUtf8(name)));
        return target;
    }
    const std::string quoted = QuoteIdentifier(*sql, name);
    // An existing table is used as it is, whatever its columns.
    if (!sql->IsTableExists(name)) {
        // Replaces each placeholder in the private copy of the column list: "cdt @DT" becomes "cdt
        // TIMESTAMP" on PostgreSQL. The search resumes at the replaced spot, so the loop ends only
        // as long as the type name does not itself contain "@DT".
        for (size_t at = columns.find("@DT"); at != std::string::npos; at = columns.find("@DT", at))
            columns.replace(at, 3, sql->GetDateTimeType());
        // The server numbers the id column itself, which is why the INSERT statements of both
        // exports leave it out.
        const std::string create = "CREATE TABLE " + quoted + " (id INTEGER NOT NULL PRIMARY KEY " +
                                   sql->GetAutoIncrement() + ", " + columns + ")";
        // This happens before InsertRows opens its transaction, so the new table is not part of
        // what a failed insert rolls back.
        if (!sql->ExecuteQuery(create.c_str())) {
            ShowError(where.parent, "Cannot create SQL database table.");
            return target;
        }
    }
    target.sql = std::move(sql);
    target.quoted = quoted;
    return target;
}

// Prepares insert once and runs bind(statement, row) for rows 0..count-1 in one transaction.
// A failing row rolls every row back and says so. The rows written, 0 on failure.
uint32_t InsertRows(QWidget* parent, ZOA_SqlManager* sql, const std::string& insert, uint32_t count,
                    const std::function<void(OdbcStatement*, uint32_t)>& bind) {
    uint32_t id = 0;
    if (!sql->CreateSqlStatement(&id)) return 0;
    OdbcStatement* statement = sql->GetSqlStatement(id);
    bool ok = false;
    {
        // The inner block ends the transaction before the statement is deleted below. Leaving it
        // without a successful Commit is what undoes the rows.
        SqlTransaction transaction(sql);
        ok = transaction.IsOpen() && statement && statement->Prepare(insert);
        // The first failed Execute clears ok, which stops the loop and also keeps Commit from
        // being called.
        for (uint32_t row = 0; ok && row < count; ++row) {
            statement->ClearParams();
            bind(statement, row);
            ok = statement->Execute();
        }
        if (!ok) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Error executing SQL statement: %s", insert.c_str());
            sql->ReportSqlErrors(id);
        }
        ok = ok && transaction.Commit();
    }
    // The error text is copied out first because the statement pointer must not be used after the
    // deletion.
    const std::string why = statement ? statement->LastError() : std::string();
    sql->DeleteSqlStatement(id);
    if (!ok) {
        QString text = "Cannot write the rows into the SQL database table; no row was exported.";
        if (!why.empty()) text += "\n" + QString::fromUtf8(why.c_str());
        ShowError(parent, text);
        return 0;
    }
    // An empty input also returns 0 although nothing failed; callers check whether their list was
    // empty to tell the two apart.
    return count;
}

} // namespace

std::vector<tagZOA_CLS_CATEGORY*> SelectedCategoryRecords(QTreeWidget* tree) {
    std::vector<tagZOA_CLS_CATEGORY*> out;
    // Records come out in tree order, not in the order the user selected them; rows without a
    // record are skipped.
    for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::Selected); *it; ++it)
        if (tagZOA_CLS_CATEGORY* c = CategoryOfRow(*it)) out.push_back(c);
    return out;
}

std::string SetsClipboardText(const ZOA_DupReport* report, const std::vector<ZOA_DupSet*>& sets,
                              const char* spaceLabel) {
    std::string text;
    std::string path;
    // Sets are numbered by their place in the selection, starting at 1, whereas the database
    // export writes the set's own id.
    uint32_t n = 0;
    for (const ZOA_DupSet* set : sets) {
        char head[256];
        std::snprintf(head, sizeof head,
                      "Set #%" PRIu32 " - Duplicate Files %" PRIu32 ", File Size %" PRIu64 ", %s %" PRIu64
                      "\n\n",
                      ++n, set->GetFileCount(), set->GetFileSize(), spaceLabel, set->GetDiskSpace());
        text += head;
        const ZOA_DupFile* original = set->GetOriginalFile();
        for (const ZOA_ListItem<ZOA_DupFile*>& item : *set->GetFileList()) {
            const ZOA_DupFile* file = item.GetData();
            ZOA_DupExporter::BuildFullPath(report, file, &path);
            // The original is marked with a star and the other files with a dash; in a set without
            // an original every file gets the dash.
            text += original && file == original ? "*" : "-";
            text += "\t" + path + "\t" + FileDateTime(file->GetModificationDate()) + "\n";
        }
        text += "\n";
    }
    return text;
}

std::string CategoriesClipboardText(const std::vector<tagZOA_CLS_CATEGORY*>& categories, uint64_t total) {
    std::string text;
    // One line per category with tab-separated name, file count, space and share: 3 files with
    // 2500 of 10000 bytes end in "3", "2500" and "25.0000".
    for (const tagZOA_CLS_CATEGORY* c : categories) {
        char numbers[96];
        std::snprintf(numbers, sizeof numbers, "\t%" PRIu32 "\t%" PRIu64 "\t", c->fileCount, c->space);
        // Formatted without the C library's locale so that the share keeps its decimal point.
        text += std::string(c->name ? c->name : "") + numbers + FormatFixed(Share(c->space, total), 4) + "\n";
    }
    return text;
}

// The placeholder covers a report without loaded users, a zero id and an id missing from the user
// list. The user list is consulted only after the first two tests pass.
std::string OwnerText(const ZOA_DupReport* report, uint32_t userId) {
    ZOA_UserInfo* user = nullptr;
    if (report->GetShowUsers() && userId != 0 && report->GetUserList()->GetUserInfo(userId, &user) && user)
        return user->GetUserName();
    return "---";
}

uint32_t ExportSetsToDatabase(const DatabaseExport& where, const ZOA_DupReport* report,
                              const std::vector<ZOA_DupSet*>& sets) {
    struct Row {
        const ZOA_DupSet* set;
        const ZOA_DupFile* file;
    };
    // The sets are flattened to one entry per file because InsertRows addresses rows by a single
    // index; each entry keeps its set for the id and the file size.
    std::vector<Row> rows;
    for (const ZOA_DupSet* set : sets)
        for (const ZOA_ListItem<ZOA_DupFile*>& item : *set->GetFileList())
            rows.push_back({set, item.GetData()});
    TableTarget target =
        OpenTable(where, "setid INT, cdt @DT, mdt @DT, adt @DT, size BIGINT, owner VARCHAR(256), "
                         "name VARCHAR(4096)");
    if (!target.sql) return 0;
    const std::string insert = "INSERT INTO " + target.quoted +
                               " (setid, cdt, mdt, adt, size, owner, name) VALUES (?, ?, ?, ?, ?, ?, ?)";
    std::string path;
    const uint32_t written = InsertRows(where.parent, target.sql.get(), insert, uint32_t(rows.size()),
                                        [&](OdbcStatement* s, uint32_t i) {
                                            const Row& row = rows[i];
                                            // Parameter numbers start at 1 and follow the column
                                            // order of the INSERT text, so a change to one needs
                                            // the same change in the other.
                                            s->BindUInt32(1, row.set->GetSetId());
                                            BindFileTime(s, 2, row.file->GetCreationDate());
                                            BindFileTime(s, 3, row.file->GetModificationDate());
                                            BindFileTime(s, 4, row.file->GetAccessDate());
                                            s->BindUInt64(5, row.set->GetFileSize());
                                            s->BindText(6, OwnerText(report, row.file->GetUserId()));
                                            ZOA_DupExporter::BuildFullPath(report, row.file, &path);
                                            s->BindText(7, path);
                                        });
    // Zero rows from a non-empty list is a failure, so the success message is withheld; an empty
    // list still reports "0 Duplicate Files".
    if (written || rows.empty())
        ShowInfo(where.parent, QString("%1 Duplicate File%2 Exported to SQL Database")
                                   .arg(written)
                                   .arg(written == 1 ? "" : "s"));
    return written;
}

uint32_t ExportCategoriesToDatabase(const DatabaseExport& where,
                                    const std::vector<tagZOA_CLS_CATEGORY*>& categories, uint64_t total) {
    TableTarget target = OpenTable(where, "category VARCHAR(256), fcount INT, dspace BIGINT, spercent FLOAT");
    if (!target.sql) return 0;
    const std::string insert =
        "INSERT INTO " + target.quoted + " (category, fcount, dspace, spercent) VALUES (?, ?, ?, ?)";
    const uint32_t written = InsertRows(where.parent, target.sql.get(), insert, uint32_t(categories.size()),
                                        [&](OdbcStatement* s, uint32_t i) {
                                            const tagZOA_CLS_CATEGORY* c = categories[i];
                                            s->BindText(1, c->name ? c->name : "");
                                            s->BindUInt32(2, c->fileCount);
                                            s->BindUInt64(3, c->space);
                                            // Two decimals, as the table has always shown them.
                                            const double share = Share(c->space, total);
                                            // Adding 0.5 before the truncating cast rounds to the
                                            // nearest hundredth, which works because a share is
                                            // never negative: 66.6667 becomes 6667.17, then 6667,
                                            // then 66.67.
                                            s->BindDouble(4, double(int64_t(share * 100.0 + 0.5)) / 100.0);
                                        });
    if (written || categories.empty())
        ShowInfo(where.parent, "Selected categories exported to the SQL database.");
    return written;
}

void PutOnClipboard(QWidget* parent, const std::string& text, const char* done) {
    // With nothing to copy, the clipboard keeps its previous content.
    if (text.empty()) {
        ShowMessage(parent, MessageKind::Warning, "Message", "No information to copy to the clipboard.");
        return;
    }
    QApplication::clipboard()->setText(QString::fromUtf8(text.c_str()), QClipboard::Clipboard);
    ShowInfo(parent, done);
}

} // namespace norv

namespace norv {

namespace {

struct FileKind {
    uint32_t format;
    const char* ext;
    const char* filter;
};
// The format numbers have gaps, so entries are found by comparing the number and not by index. A
// format missing here makes ExportCategoryFile return 0 without a message.
const FileKind kCategoryFiles[] = {
    {0, "html", "HTML Files (*.html)"}, {1, "txt", "Text Files (*.txt)"}, {2, "csv", "CSV Files (*.csv)"},
    {5, "xml", "XML Files (*.xml)"},    {6, "pdf", "PDF Files (*.pdf)"},  {9, "xlsx", "Excel Files (*.xlsx)"},
};

std::string HomeOrRoot() {
    char dir[4096] = {};
    if (!ZOA_GetUserDir(dir, sizeof dir)) ZOA_GetSystemDisk(dir, sizeof dir);
    std::string text = dir;
    // Callers append their own slash, so "/home/me/" is cut to "/home/me"; the length test keeps a
    // lone "/" from becoming empty.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// QFileInfo::exists follows links and is false for a link whose target is gone; the second test
// makes such a link count as existing too.
bool Exists(const std::string& path) {
    return QFileInfo::exists(QString::fromStdString(path)) ||
           QFileInfo(QString::fromStdString(path)).isSymLink();
}

} // namespace

int ExportCategoryFile(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user,
                       ZOA_DupClassifier* classifier, uint32_t format) {
    if (!classifier || classifier->GetTotalFiles() == 0) {
        ShowInfo(parent, "No file categories to export.");
        return 0;
    }
    const FileKind* kind = nullptr;
    for (const FileKind& k : kCategoryFiles)
        if (k.format == format) kind = &k;
    if (!kind) return 0;
    char when[260] = {};
    ZOA_GetDateTimeStringEx(when, sizeof when, "-", "");
    const std::string family = ZUM_GetFamilyNameEx(config ? config->GetProductType() : 0);
    const std::string proposal = HomeOrRoot() + "/" + family + " File Categories " + when + "." + kind->ext;
    QString filter = kind->filter;
    // The overwrite question is ours, so that it reads like every other one of the program.
    const QString chosen =
        QFileDialog::getSaveFileName(parent, "Save File Categories", QString::fromStdString(proposal), filter,
                                     &filter, QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty()) return 0;
    char path[4096] = {};
    // Normalising comes before the existence check, so the question to the user and the writing
    // concern the same path.
    if (!ZOA_NormalizePath(chosen.toUtf8().constData(), path, sizeof path, ZOA_NORMALIZE_ABSOLUTE)) return 0;
    if (Exists(path) &&
        !AskYesNo(parent, QString("The file \"%1\" already exists.\nDo you want to replace it?")
                              .arg(QString::fromUtf8(path))))
        return 0;
    ZOA_CatExporter exporter(config, user, ZOA_CAT_SORT_SPACE, 0, classifier->GetTotalFiles(),
                             classifier->GetTotalSpace());
    // The whole file is written inside the callback, where the classifier lends out its category
    // table; the pointer is not kept afterwards.
    const int done =
        classifier->ReadCategories([&](ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* table, uint32_t) {
            return exporter.ExportCategories(table, "File Categories", format, path);
        });
    if (!done) {
        ShowError(parent,
                  QString("Cannot write the file categories to \"%1\".").arg(QString::fromUtf8(path)));
        return 0;
    }
    ShowInfo(parent, "Operation Successfully Completed");
    return 1;
}

// Gives -1 when the user leaves the dialog or its data cannot be read, 1 when the reporter
// completed, and 0 for every other end, including a declined overwrite.
int RunBatchExport(const BatchExport& b) {
    ZOA_SaveReportBatchDlg dialog(b.parent, b.config, b.user, "Export Reports", ZOA_BATCH_DLG_ALL_SETS);
    if (dialog.exec() != QDialog::Accepted) return -1;
    unsigned long format = 0, mode = 0;
    char directory[260] = {};
    if (!dialog.GetData(&format, &mode, directory, sizeof directory)) return -1;

    ZOA_SearchRuleSet batchSet(b.user);
    ZOA_SearchRuleList scratch(b.user);
    CategoryFilterInput input;
    input.mode = b.mode;
    input.names = b.names;
    input.user = b.user;
    input.customRules = b.customRules;
    // Each rule list in batchSet stands for one report and lends it its name. Only batchSet is
    // used further on; a set that comes out empty ends the export before anything is written.
    if (!BuildCategoryFilter(input, &scratch, &batchSet) || batchSet.Count() == 0) return 0;

    // The reporter replaces what it writes; ask before any report file already there goes.
    const char* ext = ZUM_GetReportFileExt(uint32_t(format));
    // The names tested below are put together from this prefix, the list's name and the extension.
    // They have to match what the reporter writes, or the overwrite question counts the wrong
    // files.
    const std::string prefix =
        std::string(b.config ? b.config->GetFamilyName() : ZUM_GetFamilyName(0)) + " Report ";
    uint32_t existing = 0;
    // Without a known extension nothing is counted, so the question is not asked.
    for (const ZOA_ListItem<ZOA_SearchRuleList*>& item : batchSet)
        if (ext &&
            Exists(JoinPath(directory, BuildSafeFileName(prefix, item.GetName(), std::string(".") + ext))))
            ++existing;
    // The extra arguments only fit the grammar: 1 gives "1 report file already exists" and "it", 3
    // gives "3 report files already exist" and "them".
    if (existing &&
        !AskYesNo(b.parent, QString("%1 report file%2 already exist%3 in \"%4\".\nDo you want to replace %5?")
                                .arg(existing)
                                .arg(existing == 1 ? "" : "s")
                                .arg(existing == 1 ? "s" : "")
                                .arg(QString::fromUtf8(directory))
                                .arg(existing == 1 ? "it" : "them")))
        return 0;

    ZOA_DupBatchReporter reporter(b.config, b.user, b.params);
    reporter.SetStatusString("%s", "Please Wait, Exporting Reports ...");
    if (!reporter.SaveReports(b.report, uint32_t(format), uint32_t(mode), &batchSet, directory)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s::BatchExportReports: Cannot start export operation", b.className);
        return 0;
    }
    ZOA_ProgressDlgEx progress(b.parent, &reporter, 1, 1);
    // If the start fails the dialog is not run, and the status read next decides the outcome.
    if (progress.StartProcess()) progress.exec();
    const uint32_t status = reporter.GetProcessStatus();
    // Still running here means the dialog was closed early. The reporter is stopped before
    // returning because it and the rule set it was given are locals of this function.
    if (status == ZOA_STATUS_RUNNING) {
        reporter.StopAll();
        ShowInfo(b.parent, "Operation Canceled");
        return 0;
    }
    if (status != ZOA_STATUS_COMPLETED) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s::BatchExportReports: Cannot export reports (ERR:%" PRIu32 ")",
                   b.className, status);
        return 0;
    }
    return 1;
}

} // namespace norv
