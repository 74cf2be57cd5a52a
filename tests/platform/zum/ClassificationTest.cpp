// Classification plug-ins read from data files, their results tree, category reports and the
// charts made from them.
#include "support/TestSupport.h"
#include "zoa/core/ZOA_Report.h"
#include "zum/classify/ZOA_CatReport.h"
#include "zum/classify/ZOA_ChartList.h"
#include "zum/classify/ZOA_ClsModule.h"
#include "zum/classify/ZOA_ClsResultsModule.h"
#include "zum/commands/ZOA_ClsCommand.h"
#include "zum/config/ZUM_Config.h"
#include "zum/tasks/ZOA_FileTask.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Classifies a made-up file, of which just the path and the size are given, and returns the names
// of the classes that took it in the order the module lists them. No file has to exist on disk.
std::vector<std::string> ClsTestClassesOf(ZOA_ClsModule& module, const char* dir, const char* name,
                                          uint64_t size) {
    ZOA_FileTask task;
    task.Reset(ZOA_TASK_SCAN);
    EXPECT_TRUE(task.SetFilePath(dir, name));
    task.SetSize(size);
    ZOA_List<ZOA_ClsClass*> classes;
    // A return of 1 means that the classification ran. A file that no class takes also gives 1,
    // with an empty list.
    EXPECT_EQ(module.DoClassify(&task, nullptr, &classes, nullptr), 1);
    std::vector<std::string> names;
    for (ZOA_ListItem<ZOA_ClsClass*>& item : classes)
        names.emplace_back(item.GetData()->GetClassName());
    return names;
}

// Returns the outermost group around a class, or an empty text when the class is unknown or stands
// outside any group.
std::string ClsTestTopGroup(ZOA_ClsModule& module, const std::string& className) {
    ZOA_ClsClass* cls = nullptr;
    if (!module.GetClass(className.c_str(), &cls)) return "";
    ZOA_List<ZOA_ClsClassGroup*> groups;
    ZOA_ClsClassGroup* group = nullptr;
    if (!module.GetClassGroups(cls, &groups) || !groups.GetHeadItem(&group)) return "";
    // Starts from the first group of the class and climbs until there is no parent. For JPEG in
    // the plug-in below this goes from Pictures to Media.
    while (group->GetParentGroup())
        group = group->GetParentGroup();
    return group->GetGroupName();
}

// The classes overlap on purpose. A JPG of 2 MB falls under JPEG and, since both rules of the AND
// hold, under Large Media as well; a JPG of 100 bytes falls under JPEG alone. The last class
// stands outside any group.
const char kClsTestPlugin[] = R"(<classification name='Test Plugin' version='2' author='QA'>
  <group name='Media'>
    <group name='Pictures'>
      <class name='JPEG'><rules><rule kind='EXTENSION' op='EQ'>JPG JPEG</rule></rules></class>
    </group>
    <class name='Large Media'><rules logic='AND'>
      <rule kind='EXTENSION' op='EQ'>JPG MP4</rule><rule kind='SIZE' op='GE'>1 MB</rule>
    </rules></class>
  </group>
  <class name='Anything Named Core'><rules><rule kind='NAME' op='EQ'>core</rule></rules></class>
</classification>)";

} // namespace

TEST(Classification, TheShippedDefaultPluginLoadsFromThePluginFolder) {
    const char* plugins = std::getenv("NORVALE_TEST_PLUGINS");
    // The shipped plug-in is what this test is about, so a missing folder is a failure here and
    // not a reason to skip.
    ASSERT_NE(plugins, nullptr);
    ZUM_Config config(ZUM_PRODUCT_DESKTOP);
    config.SetPluginsDir(plugins);
    ZOA_ClsModule module(&config, nullptr, nullptr);
    ASSERT_EQ(module.Load("default.xml", 1, 1), 1);
    EXPECT_STREQ(module.GetModuleName(), "Default File Classification Plugin");
    EXPECT_STREQ(module.GetFileName(), "default.xml");

    // The names mix upper and lower case, as in holiday.JPG and IMG_0001.CR2, because extensions
    // have to match in either. README has no extension at all.
    const struct {
        const char* name;
        const char* group; // "" when no class takes the file
    } cases[] = {
        {"holiday.JPG", "Images, Pictures and Graphic Files"},
        {"scan.tiff", "Images, Pictures and Graphic Files"},
        {"IMG_0001.CR2", "Images, Pictures and Graphic Files"},
        {"song.mp3", "Music and Audio Files"},
        {"take.flac", "Music and Audio Files"},
        {"movie.mkv", "Video Files"},
        {"report.pdf", "Documents, Books and Help Files"},
        {"sheet.xlsx", "Documents, Books and Help Files"},
        {"notes.txt", "Documents, Books and Help Files"},
        {"manual.chm", "Documents, Books and Help Files"},
        {"settings.bak", "Archive, Backup and Disk Image Files"},
        {"backup.tar", "Archive, Backup and Disk Image Files"},
        {"debian.iso", "Archive, Backup and Disk Image Files"},
        {"main.cpp", "Source Code"},
        {"libx.so", "Programs and Libraries"},
        {"font.ttf", "Fonts"},
        {"mail.eml", "Databases and Mail"},
        {"README", ""},
        {"odd.zzz", ""},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> classes = ClsTestClassesOf(module, "/data", c.name, 10);
        // Unknown files have no class to look up, so they are done once the list proves empty.
        if (!*c.group) {
            EXPECT_TRUE(classes.empty()) << c.name;
            continue;
        }
        // Each extension belongs to one class of the shipped plug-in.
        ASSERT_EQ(classes.size(), 1u) << c.name;
        // The class itself may sit in a nested group, so the comparison is made with the outermost
        // one.
        EXPECT_EQ(ClsTestTopGroup(module, classes[0]), c.group) << c.name;
    }
}

TEST(Classification, APluginNameOnlyNamesAFileInsideThePluginFolder) {
    norv::test::ScopedHome home;
    ZUM_Config config(ZUM_PRODUCT_DESKTOP);
    config.SetPluginsDir("/opt/norvale/share/norvale/plugins");
    std::string path;
    // Only the part after the last slash is used, so "../../../etc/passwd" becomes "passwd" inside
    // the plug-in folder. The call succeeds without the file being there, because it just builds a
    // path.
    ASSERT_EQ(ZOA_ClsModule::BuildPluginPath(&config, "../../../etc/passwd", &path), 1);
    EXPECT_EQ(path, "/opt/norvale/share/norvale/plugins/passwd");
    ASSERT_EQ(ZOA_ClsModule::BuildPluginPath(&config, "/home/eve/evil.xml", &path), 1);
    EXPECT_EQ(path, "/opt/norvale/share/norvale/plugins/evil.xml");
    // These three leave no file name to append, so no path is built.
    EXPECT_EQ(ZOA_ClsModule::BuildPluginPath(&config, "..", &path), 0);
    EXPECT_EQ(ZOA_ClsModule::BuildPluginPath(&config, "", &path), 0);
    EXPECT_EQ(ZOA_ClsModule::BuildPluginPath(&config, nullptr, &path), 0);
    // Without an installation folder only the user's own plug-in folder is left.
    config.SetPluginsDir("");
    std::string user;
    ASSERT_EQ(ZOA_ClsModule::GetUserPluginsDir(&user, 0), 1);
    ASSERT_EQ(ZOA_ClsModule::BuildPluginPath(&config, "../x/default.xml", &path), 1);
    EXPECT_EQ(path, user + "/default.xml");

    // A file of the same name elsewhere is never read.
    norv::test::TempDir elsewhere;
    // The document is a valid plug-in, so a load that followed the full path would succeed and the
    // test would notice.
    norv::test::WriteFile(elsewhere / "mine.xml", kClsTestPlugin);
    norv::test::TempDir folder;
    config.SetPluginsDir(folder.path().c_str());
    ZOA_ClsModule module(&config, nullptr, nullptr);
    // Gathers the reports made from here on, so it has to exist before the load that is expected
    // to complain.
    norv::ReportCapture capture;
    // The path is cut down to mine.xml, which is then looked for in the plug-in folder and not in
    // elsewhere.
    EXPECT_EQ(module.Load((elsewhere / "mine.xml").c_str(), 1, 1), 0);
    EXPECT_TRUE(capture.Contains("cannot read plug-in file", ZOA_LEVEL_ERROR));
    EXPECT_EQ(module.GetClassCount(), 0u);
}

// A plug-in the user added is read from the user's folder; a file of the installation is never
// shadowed by one of the same name there.
TEST(Classification, TheInstallationsPluginFileComesBeforeTheUsersOwn) {
    norv::test::ScopedHome home;
    norv::test::TempDir installed;
    std::string user;
    ASSERT_EQ(ZOA_ClsModule::GetUserPluginsDir(&user, 1), 1);
    norv::test::WriteFile(installed / "both.xml", kClsTestPlugin);
    // This text is no plug-in document, so loading both.xml further down would fail if the user's
    // copy were chosen.
    norv::test::WriteFile(user + "/both.xml", "not read");
    norv::test::WriteFile(user + "/mine.xml", kClsTestPlugin);
    ZUM_Config config(ZUM_PRODUCT_DESKTOP);
    config.SetPluginsDir(installed.path().c_str());
    // The cases cover a file in both folders, one in the user's folder alone and one in neither.
    const struct {
        const char* name;
        std::string expected;
    } cases[] = {
        {"both.xml", installed / "both.xml"},
        {"mine.xml", user + "/mine.xml"},
        {"neither.xml", installed / "neither.xml"}, // a load then names the installation's folder
    };
    for (const auto& c : cases) {
        std::string path;
        ASSERT_EQ(ZOA_ClsModule::BuildPluginPath(&config, c.name, &path), 1) << c.name;
        EXPECT_EQ(path, c.expected) << c.name;
    }
    ZOA_ClsModule module(&config, nullptr, nullptr);
    EXPECT_EQ(module.Load("both.xml", 1, 1), 1);
    // The same module is loaded a second time, and the new plug-in takes the place of the first,
    // as its file name shows.
    EXPECT_EQ(module.Load("mine.xml", 1, 1), 1);
    EXPECT_STREQ(module.GetFileName(), "mine.xml");
}

TEST(Classification, PluginDocumentsThatDoNotReadLeaveTheModuleEmpty) {
    // The second field is a piece of the error message that the document must cause, so a document
    // refused for another reason does not pass.
    const struct {
        const char* document;
        const char* why;
    } cases[] = {
        {"<classification name='x'><class name='c'><rules><rule kind='EXTENSION' op='EQ'>A</rule></rules>",
         ""}, // cut short
        {"<plugin name='x'/>", "not a classification plug-in"},
        {"<classification><class name='c'><rules/></class></classification>", "has no name"},
        {"<classification name='x'></classification>", "holds no classes"},
        {"<classification name='x'><class name='c'/></classification>", "exactly one rules element"},
        {"<classification name='x'><class name='c'><rules/></class><class "
         "name='c'><rules/></class></classification>",
         "is there twice"},
        {"<classification name='x'><group name='g'/><group name='g'/></classification>", "is there twice"},
        {"<classification name='x'><class name='c'><rules><rule kind='NOSUCH' "
         "op='EQ'>A</rule></rules></class>"
         "</classification>",
         "do not read"},
        {"<classification name='x'><code path='/tmp/x.so'/></classification>", "invalid element"},
        {"<classification name='x'><class name='c' id='z'><rules/></class></classification>", "bad id"},
    };
    ZUM_Config config(ZUM_PRODUCT_DESKTOP);
    for (const auto& c : cases) {
        ZOA_ClsModule module(&config, nullptr, nullptr);
        // The module is first filled with the good plug-in, so the zero counts below prove that a
        // failed load also removes what was there before. One is taken off sizeof to leave out the
        // closing null byte.
        ASSERT_EQ(module.LoadFromBuffer(kClsTestPlugin, sizeof kClsTestPlugin - 1, 1, 0), 1);
        // Begins after the good load, so that what it holds comes from the failing one. A new
        // capture is made for each case.
        norv::ReportCapture capture;
        EXPECT_EQ(module.LoadFromBuffer(c.document, std::strlen(c.document), 1, 1), 0) << c.document;
        EXPECT_TRUE(capture.Contains(c.why, ZOA_LEVEL_ERROR)) << c.document;
        // Some documents fail after a valid class or group has already been read, such as those
        // with a duplicate, and these parts must not remain either.
        EXPECT_EQ(module.GetClassCount(), 0u) << c.document;
        EXPECT_EQ(module.GetGroupList()->Count(), 0u) << c.document;
    }
}

TEST(Classification, ResultsCountAFileOncePerGroupHoweverManyOfItsClassesMatch) {
    ZUM_Config config(ZUM_PRODUCT_DESKTOP);
    ZOA_ClsModule module(&config, nullptr, nullptr);
    ASSERT_EQ(module.LoadFromBuffer(kClsTestPlugin, sizeof kClsTestPlugin - 1, 1, 1), 1);
    EXPECT_STREQ(module.GetModuleName(), "Test Plugin");
    EXPECT_STREQ(module.GetModuleAuthor(), "QA");
    EXPECT_EQ(module.GetClassCount(), 3u);
    EXPECT_EQ(ClsTestTopGroup(module, "JPEG"), "Media");
    // This class has no group around it, so there is no top group to name.
    EXPECT_EQ(ClsTestTopGroup(module, "Anything Named Core"), "");

    ZOA_ClsCommand command(nullptr);
    ZOA_ClsResultsModule results(nullptr);
    // The class lists give the expected matches in the module's order. With the limit of 1 MB,
    // big.jpg and clip.mp4 are large enough for Large Media and small.jpg is not.
    const struct {
        const char* name;
        uint64_t size;
        std::vector<std::string> classes;
    } files[] = {
        {"big.jpg", 2 << 20, {"JPEG", "Large Media"}},
        {"small.jpg", 100, {"JPEG"}},
        {"clip.mp4", 3 << 20, {"Large Media"}},
        {"core", 50, {"Anything Named Core"}},
        {"other.txt", 7, {}},
    };
    for (const auto& f : files) {
        // The helper gives back names only, so the file is classified a second time below to get
        // the class objects that AddFile needs.
        EXPECT_EQ(ClsTestClassesOf(module, "/data", f.name, f.size), f.classes) << f.name;
        ZOA_FileTask task;
        task.Reset(ZOA_TASK_SCAN);
        ASSERT_TRUE(task.SetFilePath("/data", f.name));
        task.SetSize(f.size);
        ZOA_List<ZOA_ClsClass*> classes;
        ASSERT_EQ(module.DoClassify(&task, nullptr, &classes, nullptr), 1);
        // AddFile runs once for each matching class, so big.jpg is passed in twice, one call right
        // after the other, with the same task. The file other.txt matches nothing and is not added
        // at all.
        for (ZOA_ListItem<ZOA_ClsClass*>& item : classes)
            ASSERT_EQ(results.AddFile(&command, &module, item.GetData(), &task), 1);
    }
    // Four of the five files were added, and big.jpg counts once in spite of its two classes. The
    // space is 2097152 + 100 + 3145728 + 50 = 5243030 bytes.
    EXPECT_EQ(results.GetFileCount(), 4u);
    EXPECT_EQ(results.GetSpace(), uint64_t{(2 << 20) + 100 + (3 << 20) + 50});
    ZOA_ClsResultsGroup* media = nullptr;
    ASSERT_EQ(results.GetGroup("Media", &media), 1);
    // Holds big.jpg, small.jpg and clip.mp4. The JPEG class lies in Pictures, yet its files are
    // counted under Media, the outermost group, and Pictures gets no entry of its own in the list
    // checked below.
    EXPECT_EQ(media->GetFileCount(), 3u);
    EXPECT_EQ(media->GetSpace(), uint64_t{(2 << 20) + 100 + (3 << 20)});
    ZOA_ClsResultsClass* jpeg = nullptr;
    ASSERT_EQ(results.GetClass("JPEG", &jpeg), 1);
    // Per class each match counts, so big.jpg is here together with small.jpg and also in Large
    // Media.
    EXPECT_EQ(jpeg->GetFileCount(), 2u);
    EXPECT_EQ(results.GetGroupList()->Count(), 1u); // the class outside any group makes none
    ASSERT_EQ(results.ClearAll(), 1);
    EXPECT_EQ(results.GetFileCount(), 0u);
}

TEST(Classification, ACategoryReportKeepsOneRecordPerName) {
    ZOA_CatReport report;
    ASSERT_EQ(report.Init(), 1);
    // Switched on before the first category is made, so that the list receives all of them.
    report.SetFillCatList(1);
    tagZOA_CLS_CATEGORY* first = nullptr;
    tagZOA_CLS_CATEGORY* again = nullptr;
    // The first request for a name makes the record, and later ones return the same one. The value
    // stored next is how the test recognises it.
    ASSERT_EQ(report.GetCategory("JPG Files", &first, 0), 1);
    first->fileCount = 3;
    // The caller may leave out the result pointer when the record just has to exist.
    ASSERT_EQ(report.GetCategory("TXT Files", nullptr, 0), 1);
    ASSERT_EQ(report.GetCategory("JPG Files", &again, 0), 1);
    // Another category was added in between, and the address of the first must not have moved,
    // since callers keep such pointers.
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->fileCount, 3u);
    EXPECT_EQ(again->samplePath, nullptr);
    EXPECT_EQ(report.GetCategory("jpg files", nullptr, 0), 1); // names are compared exactly
    EXPECT_EQ(report.GetCategory(nullptr, nullptr, 0), 0);
    EXPECT_EQ(report.GetCatCount(), 3u);
    // The list keeps the order in which the names first came up, and the repeated request for "JPG
    // Files" adds nothing to it.
    std::vector<std::string> order;
    for (ZOA_ListItem<tagZOA_CLS_CATEGORY*>& item : *report.GetCatList())
        order.emplace_back(item.GetData()->name);
    EXPECT_EQ(order, (std::vector<std::string>{"JPG Files", "TXT Files", "jpg files"}));
    // A name as long as a page of the pool is refused, not cut.
    EXPECT_EQ(report.GetCategory(std::string(ZOA_MEM_PAGE_DATA + 1, 'x').c_str(), nullptr, 0), 0);

    // Gives the totals a value, so that the zero after ClearAll means something.
    report.AddTotals(10);
    report.SetClsMode(121);
    EXPECT_STREQ(report.GetClsModeDescription(), "Creation Hour");
    ASSERT_EQ(report.ClearAll(), 1);
    EXPECT_EQ(report.GetCatCount(), 0u);
    EXPECT_EQ(report.GetTotalFiles(), 0u);
    EXPECT_EQ(report.GetCatHash()->GetItemCount(), 0u);
    EXPECT_EQ(report.GetCatList()->Count(), 0u);
    // ClearAll empties the records, the list, the hash and the totals but leaves the mode, which
    // is a setting and not a result.
    EXPECT_EQ(report.GetClsMode(), 121u);

    // The pairs take samples across the range of modes. Those just outside it, 99 and 135, and a
    // number without a text of its own, such as 130, read "Category".
    const struct {
        uint32_t mode;
        const char* text;
    } modes[] = {
        {100, "File Extension"}, {101, "File Type"},   {106, "Last Access Time"}, {112, "Last Access Days"},
        {115, "File Attribute"}, {122, "Change Hour"}, {126, "Group Domain"},     {130, "Category"},
        {133, "Host"},           {134, "Share"},       {99, "Category"},          {135, "Category"}};
    for (const auto& m : modes)
        EXPECT_STREQ(ZUM_GetClsModeDescription(m.mode), m.text) << m.mode;
}

TEST(Classification, AChartOfACategoryReportShowsTheLargestAndSumsTheRest) {
    ZOA_CatReport report;
    ASSERT_EQ(report.Init(), 1);
    // Twelve categories: "C01" has the most space, "C12" the most files.
    for (uint32_t i = 1; i <= 12; ++i) {
        // "C%02u" gives three characters and the closing null for the numbers up to 12, well
        // within the eight bytes.
        char name[8];
        std::snprintf(name, sizeof name, "C%02u", i);
        tagZOA_CLS_CATEGORY* category = nullptr;
        ASSERT_EQ(report.GetCategory(name, &category, 0), 1);
        // Space falls from 999 to 988 while the file count rises from 1 to 12. The two orders are
        // opposite, so a chart sorted by the wrong figure would begin with the wrong category.
        category->space = 1000 - i;
        category->fileCount = i;
    }
    ZOA_ChartList charts;
    // Both charts are made from the same report and differ in the kind, which chooses the figure
    // that is read from each category.
    ASSERT_EQ(charts.AddChart(100, "Duplicate Disk Space Per File Extension", "2024/03/05", "09:00:00",
                              "HOST", nullptr, &report, "File Extension", ZOA_CHART_KIND_SPACE,
                              "Duplicate Disk Space"),
              1);
    ASSERT_EQ(charts.AddChart(100, "Number of Duplicates Per File Extension", "2024/03/05", "09:00:00",
                              "HOST", nullptr, &report, "File Extension", ZOA_CHART_KIND_FILES,
                              "Number Of Duplicates"),
              1);
    ASSERT_EQ(charts.Count(), 2u);

    // Copies the displayed values into plain pairs, so they can be compared by position, name and
    // number.
    const auto displayed = [](ZOA_ChartData* chart) {
        std::vector<std::pair<std::string, uint64_t>> values;
        for (ZOA_ListItem<tagZOA_CHART_VALUE*>& item : *chart->GetDisplayList())
            values.emplace_back(item.GetData()->name, item.GetData()->value);
        return values;
    };
    // Charts are kept in the order they were added, so the head is the one for space and the tail
    // the one for files.
    ZOA_ChartData* space = charts.GetHead()->GetData();
    ZOA_ChartData* files = charts.GetTail()->GetData();
    EXPECT_STREQ(space->GetTitle(), "Duplicate Disk Space Per File Extension");
    // The footer is put together from the value title, the category title, the date with the time,
    // and the host.
    EXPECT_STREQ(space->GetFooter(), "Duplicate Disk Space - File Extension - 2024/03/05 09:00:00 - HOST");
    EXPECT_EQ(space->GetChartMode(), ZOA_CHART_KIND_SPACE);
    // The chart keeps all twelve values; it is the display list that is shortened.
    EXPECT_EQ(space->GetValueCount(), 12u);
    const auto spaceShown = displayed(space);
    ASSERT_EQ(spaceShown.size(), ZOA_CHART_MAX_DISPLAY);
    EXPECT_EQ(spaceShown.front(), std::make_pair(std::string("C01"), uint64_t{999}));
    // Index 8 is the ninth and last category shown under its own name. The place after it belongs
    // to "Others".
    EXPECT_EQ(spaceShown[8], std::make_pair(std::string("C09"), uint64_t{991}));
    // C10, C11 and C12 do not get a place of their own, and their space is summed: 990 + 989 + 988
    // = 2967.
    EXPECT_EQ(spaceShown.back(), std::make_pair(std::string("Others"), uint64_t{990 + 989 + 988}));
    const auto filesShown = displayed(files);
    ASSERT_EQ(filesShown.size(), ZOA_CHART_MAX_DISPLAY);
    EXPECT_EQ(filesShown.front(), std::make_pair(std::string("C12"), uint64_t{12}));
    // By file count the order is reversed, so C03, C02 and C01 are left over and make 3 + 2 + 1 =
    // 6.
    EXPECT_EQ(filesShown.back(), std::make_pair(std::string("Others"), uint64_t{3 + 2 + 1}));
    // Both charts were added with the same first argument, 100, and still get ids of their own.
    EXPECT_NE(space->GetChartId(), files->GetChartId());

    // Without a report there is nothing to draw, so the call is refused and the list stays as it
    // was.
    EXPECT_EQ(charts.AddChart(100, "t", "", "", "", nullptr, nullptr, "", ZOA_CHART_KIND_SPACE, ""), 0);
    EXPECT_EQ(charts.Count(), 2u);
}
