// The save dialogs of the analysis and comparison windows propose a file
// name (the person and the test's date for a test; the person, the group or
// "container" for a comparison) and start in the folder last used for that
// kind of file, which window.ini keeps between runs.

#include "CompareFixture.h"

#include "Astrandanalyzeform.h"
#include "FileDialogs.h"
#include "OpenAnalysis.h"

#include <QAction>
#include <QDir>
#include <QPointer>
#include <QSettings>

namespace {

enum class Source { AstrandReport, AstrandChart, PersonComparison, GroupComparison, ContainerComparison };

struct SaveCase {
    const char *what;
    Source source;
    const char *action; // in the window
    const char *fileKind;
    const char *proposed;
};

class SaveDialogs : public CompareFixture, public ::testing::WithParamInterface<SaveCase> {
protected:
    void SetUp() override
    {
        CompareFixture::SetUp();
        astrandId = astrand(eva, day(2024, 1, 31, 9), 150);
        who(eva, day(2024, 2, 2, 9), 150);
        who(jan, day(2024, 2, 3, 9), 148);
        // The group report asks whether names are shown: accepted.
        onDialog = [](QDialog &) { return int(QDialog::Accepted); };
        FileDialogs::setHandler([this](const FileDialogs::Request &r) {
            requests.push_back(r);
            return answer;
        });
    }
    void TearDown() override
    {
        FileDialogs::setHandler({});
        if (window)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QWidget *open(Source s)
    {
        switch (s) {
        case Source::AstrandReport:
        case Source::AstrandChart:
            return CreateAnalysisWindow(TestKind::Astrand, astrandId, form.get(), classes());
        case Source::PersonComparison:
            return TCompareForm::Present(new TOnePersonCompareForm(&browser(), TestKind::WHO, eva->GetID(), classes()));
        case Source::GroupComparison:
            return TCompareForm::Present(new TWithinGroupCompareForm(&browser(), g->GetID(), TestKind::WHO, classes()));
        case Source::ContainerComparison:
            return TCompareForm::Present(new TWithinContainerCompareForm(
                &browser(), std::vector<CDataReference>{{TestKind::WHO, whoOf(eva)}, {TestKind::WHO, whoOf(jan)}}, TestKind::WHO,
                classes()));
        }
        return nullptr;
    }
    // The window of the case, shown, and its save action.
    QAction *openWithAction(const SaveCase &c)
    {
        window = open(c.source);
        EXPECT_NE(window, nullptr);
        if (!window)
            return nullptr;
        window->show();
        auto *action = window->findChild<QAction *>(QString::fromLatin1(c.action));
        EXPECT_NE(action, nullptr) << c.action;
        return action;
    }
    int whoOf(const CKadPerson *p) { return dm().TestsOfKind(TestKind::WHO, p).front()->GetID(); }

    int astrandId = -1;
    QPointer<QWidget> window;
    std::vector<FileDialogs::Request> requests;
    QString answer;
};

TEST_P(SaveDialogs, ProposeANameAndStartInTheFolderOfTheLastFileOfTheKind)
{
    const SaveCase &c = GetParam();
    QAction *action = nullptr;
    ASSERT_NE(action = openWithAction(c), nullptr);

    // The first time: the proposed name in the documents folder (or home).
    answer.clear();
    action->trigger();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(QFileInfo(requests[0].directory).fileName(), QString::fromLatin1(c.proposed));
    EXPECT_EQ(QFileInfo(requests[0].directory).absolutePath(), FileDialogs::lastFolder(QLatin1String(c.fileKind)));

    // A file saved elsewhere moves the next dialog of the kind there.
    const QString folder = env.path(QStringLiteral("saved/%1").arg(QLatin1String(c.what)));
    ASSERT_TRUE(QDir().mkpath(folder));
    answer = folder + QStringLiteral("/mine");
    action->trigger();
    answer.clear();
    action->trigger();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].directory, folder + QLatin1Char('/') + QString::fromLatin1(c.proposed));
    EXPECT_EQ(QSettings(AppPaths::windowStateFile(), QSettings::IniFormat)
                  .value(QStringLiteral("LastFolder/") + QLatin1String(c.fileKind))
                  .toString(),
              folder);
    EXPECT_FALSE(QDir(folder).entryList(QDir::Files).isEmpty()) << "the second dialog's answer was written";
    EXPECT_TRUE(sink.messages.empty()) << ::testing::PrintToString(sink.texts());
}

// A symbolic link planted under the chosen name would have the file it points
// at, in another folder, replaced by the output: the name is refused with one
// message, nothing is written, and the file stays as it was.
TEST_P(SaveDialogs, AChosenNameThatIsASymbolicLinkIsRefused)
{
    const SaveCase &c = GetParam();
    QAction *action = nullptr;
    ASSERT_NE(action = openWithAction(c), nullptr);

    const QString elsewhere = env.path(QStringLiteral("elsewhere"));
    const QString folder = env.path(QStringLiteral("chosen"));
    ASSERT_TRUE(QDir().mkpath(elsewhere) && QDir().mkpath(folder));
    const QString target = elsewhere + QStringLiteral("/precious.txt");
    ASSERT_TRUE(writeFile(target, "kept as it is\n"));
    answer = folder + QLatin1Char('/') + QString::fromLatin1(c.proposed);
    ASSERT_TRUE(QFile::link(target, answer));

    action->trigger();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(readFile(target), "kept as it is\n");
    EXPECT_EQ(QFileInfo(answer).symLinkTarget(), target);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QString::fromLatin1(c.proposed)});
    ASSERT_EQ(sink.messages.size(), 1u) << ::testing::PrintToString(sink.texts());
    EXPECT_TRUE(QString::fromStdString(sink.messages[0].text).contains(QStringLiteral("symbolic link")))
        << sink.messages[0].text;
    EXPECT_TRUE(QString::fromStdString(sink.messages[0].text).contains(answer)) << sink.messages[0].text;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, SaveDialogs,
    ::testing::Values(
        SaveCase{"test_report", Source::AstrandReport, "SaveReportAsPdfAction", "pdf",
                 "Aho Eva Astrand 2024-01-31.pdf"},
        SaveCase{"test_chart", Source::AstrandChart, "SaveChartImageAction", "image",
                 "Aho Eva Astrand 2024-01-31 chart.png"},
        SaveCase{"person_comparison", Source::PersonComparison, "SaveReportAsPdfAction", "pdf",
                 "Eva Aho WHO comparison.pdf"},
        SaveCase{"group_comparison", Source::GroupComparison, "SaveReportAsPdfAction", "pdf",
                 "Runners WHO comparison.pdf"},
        SaveCase{"container_comparison", Source::ContainerComparison, "SaveReportAsPdfAction", "pdf",
                 "container WHO comparison.pdf"}),
    [](const auto &info) { return std::string(info.param.what); });

} // namespace
