// The category rule over the shipped default plug-in: files in a category (and its sub-groups)
// match EQ, the others NE; a plug-in or category that is not there cannot be evaluated.
#include "zum/classify/ZOA_SearchRuleCategory.h"
#include "zum/config/ZUM_Config.h"
#include "zum/config/ZUM_MgmConfigUser.h"
#include "zum/records/ZOA_ClsModuleInfo.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// The extension is not derived from the name, so a caller has to pass a pair that fits together.
norv::RuleFile FileNamed(std::string_view name, std::string_view extension) {
    norv::RuleFile file;
    file.fullPath = name;
    file.name = name;
    file.directory = "/data";
    file.extension = extension;
    file.size = 100;
    return file;
}

// Offers the rules a user configuration with one plug-in in its list. A rule names the plug-in by
// its module name, and the list leads from there to the file in the plug-in folder.
class CategoryRuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* plugins = std::getenv("NORVALE_TEST_PLUGINS");
        // Skipping in SetUp also keeps the test body from running, so a machine without the
        // plug-in folder reports skipped tests and not failed ones.
        if (!plugins) GTEST_SKIP() << "NORVALE_TEST_PLUGINS names no plug-in folder";
        m_config.SetPluginsDir(plugins);
        // The category kind has to be registered before the factory below can make a rule of it.
        ZOA_SearchRuleCategory::Register();
        auto* info = new ZOA_ClsModuleInfo;
        info->SetModuleName("Default File Classification Plugin");
        info->SetFileName("default.xml");
        ASSERT_TRUE(m_user.GetPluginList()->AddModule(info));
    }
    // Makes a rule the way the program does, through the factory. The text is "plug-in|category",
    // and it is accepted even if neither exists, because the names are not resolved at this point.
    std::unique_ptr<ZOA_SearchRule> Rule(const char* value, uint32_t op) {
        ZOA_SearchRuleFactory factory(&m_user, 1);
        std::unique_ptr<ZOA_SearchRule> rule(factory.CreateRule(ZOA_RULE_KIND_CATEGORY));
        EXPECT_NE(dynamic_cast<ZOA_SearchRuleCategory*>(rule.get()), nullptr);
        rule->SetOperator(op);
        std::string why;
        EXPECT_TRUE(rule->SetValueText(value, &why)) << why;
        return rule;
    }

    // The order matters: m_user holds on to the other two, so they are built before it and
    // destroyed after it.
    ZUM_Config m_config{ZUM_PRODUCT_DESKTOP};
    ZOA_ConfigObj m_params{"Parameters"};
    ZUM_MgmConfigUser m_user{&m_config, &m_params};
};

TEST_F(CategoryRuleTest, MatchesTheFilesOfTheCategory) {
    // The two rules differ in the operator alone, so for each file exactly one of them must match.
    auto equal = Rule("Default File Classification Plugin|Music and Audio Files", ZOA_RULE_OP_EQ);
    auto other = Rule("Default File Classification Plugin|Music and Audio Files", ZOA_RULE_OP_NE);
    const struct {
        const char* name;
        const char* extension;
        bool music;
    } cases[] = {{"song.mp3", "mp3", true},
                 {"take.FLAC", "FLAC", true},
                 {"photo.jpg", "jpg", false},
                 {"README", "", false}};
    for (const auto& c : cases) {
        // A fresh context for each file keeps an error of one case from showing up in the next.
        norv::RuleContext ctx;
        EXPECT_EQ(equal->Match(FileNamed(c.name, c.extension), ctx), c.music ? 1 : 0) << c.name;
        EXPECT_EQ(other->Match(FileNamed(c.name, c.extension), ctx), c.music ? 0 : 1) << c.name;
        EXPECT_EQ(ctx.error, 0u) << c.name;
    }
    EXPECT_EQ(equal->GetValueText(), "Default File Classification Plugin|Music and Audio Files");
}

TEST_F(CategoryRuleTest, AMissingPluginOrCategoryCannotBeEvaluated) {
    for (const char* value :
         {"No Such Plugin|Music and Audio Files", "Default File Classification Plugin|Nothing"}) {
        auto rule = Rule(value, ZOA_RULE_OP_EQ);
        // The text was well formed, so the rule exists, but its plug-in or category cannot be
        // found.
        EXPECT_EQ(rule->IsReady(), 0) << value;
        norv::RuleContext ctx;
        EXPECT_EQ(rule->Match(FileNamed("song.mp3", "mp3"), ctx), 0) << value;
        // A result of 0 alone would look like an ordinary mismatch; the error in the context tells
        // the two apart.
        EXPECT_NE(ctx.error, 0u) << value;
    }
    ZOA_SearchRuleFactory factory(&m_user, 1);
    std::unique_ptr<ZOA_SearchRule> rule(factory.CreateRule(ZOA_RULE_KIND_CATEGORY));
    std::string why;
    // Without the bar the text cannot be split into plug-in and category, so it is refused at
    // once.
    EXPECT_EQ(rule->SetValueText("no bar here", &why), 0);
}

} // namespace
