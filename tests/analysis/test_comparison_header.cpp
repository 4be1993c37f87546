// The header of a comparison report names what it compares: the kind of test
// and the person, the group or the test container. Each kind from each
// comparison window, printed and saved as PDF as the user does it, read
// back with pdftotext.

#include "CompareFixture.h"
#include "ReportTestSupport.h"

#include "FileDialogs.h"
#include "PagedOutput.h"

#include <QAction>

using namespace reporttest;

namespace {

// Selects which comparison window open() builds; each value maps to a different form constructor
// there.
enum Source { OnePerson, Group, Container };

// One parameter row: `what` becomes the test name's suffix, `kind` and `source` choose the window,
// and `header` is the exact line expected on the first page of both PDFs.
struct HeaderCase {
    const char *what;
    TestKind kind;
    Source source;
    const char *header;
};

class ComparisonHeader : public CompareFixture, public ::testing::WithParamInterface<HeaderCase> {
protected:
    // Eva and Jan each get two tests of every kind, so each window has several rows to compare.
    void SetUp() override
    {
        CompareFixture::SetUp();
        // Two tests of every kind for each of the two persons.
        for (const CKadPerson *p : {eva, jan}) {
            for (int i = 0; i < 2; ++i) {
                // open() indexes ids by the kind's integer value, so the three lists are filled in
                // Astrand, WHO, YMCA order; each ends with four ids, two per person.
                ids[0].push_back(astrand(p, day(2024, 1, 1 + i, 9), 150 - i));
                ids[1].push_back(who(p, day(2024, 2, 1 + i, 9), 150 - i));
                ids[2].push_back(ymca(p, day(2024, 3, 1 + i, 9), 140, 160 - i));
            }
        }
        // The group window asks whether names are shown: they are.
        onDialog = [](QDialog &) { return int(QDialog::Accepted); };
    }
    // Closing the window may only schedule its deletion; flushing DeferredDelete destroys it
    // before the next case starts with a fresh window.
    void TearDown() override
    {
        if (window)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Builds the window for the case and returns whatever Present gives back. The person window is
    // always Eva's, and the group window is group g. The container window receives every test of
    // the chosen kind from both persons as data references. The trailing nullptr is reached only
    // for a Source outside the three enumerators.
    TCompareForm *open(const HeaderCase &c)
    {
        const TestKind typeCode = c.kind;
        switch (c.source) {
        case OnePerson:
            return TCompareForm::Present(new TOnePersonCompareForm(&browser(), typeCode, eva->GetID(), classes()));
        case Group:
            return TCompareForm::Present(new TWithinGroupCompareForm(&browser(), g->GetID(), typeCode, classes()));
        case Container: {
            std::vector<CDataReference> entries;
            for (int id : ids[static_cast<int>(c.kind)])
                entries.push_back({c.kind, id});
            return TCompareForm::Present(new TWithinContainerCompareForm(&browser(), entries, typeCode, classes()));
        }
        }
        return nullptr;
    }
    // Looks the action up by object name inside the window. ASSERT_NE in a void helper returns
    // only from this helper, so the test body still continues after a missing action.
    void trigger(const char *name)
    {
        auto *a = window->findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }

    std::vector<int> ids[3];
    // QPointer clears itself when the form is destroyed, so TearDown's check never touches a
    // deleted window.
    QPointer<TCompareForm> window;
};

TEST_P(ComparisonHeader, PrintedAndSavedReportsNameTheKindAndWhatIsCompared)
{
    const HeaderCase &c = GetParam();
    window = open(c);
    ASSERT_NE(window, nullptr);
    const QString printed = env.path(QStringLiteral("printed.pdf"));
    // While this handler is in scope, printing writes a PDF to `printed`, titled by the report.
    PagedOutput::ScopedHandler printer(
        [&](const QString &title) { return PagedOutput::pdfFile(printed, title); });
    const QString saved = env.path(QStringLiteral("saved.pdf"));
    // Answers the save dialog with `saved`, so "Save as PDF" runs without user input.
    FileDialogs::setHandler([&](const FileDialogs::Request &) { return saved; });
    trigger("PrintReportAction");
    trigger("SaveReportAsPdfAction");
    // The handler captures the local `saved` by reference, so it is cleared before the test
    // returns and cannot reach later tests.
    FileDialogs::setHandler({});
    ASSERT_TRUE(sink.messages.empty()) << ::testing::PrintToString(sink.texts());

    const QString header = QString::fromUtf8(c.header);
    for (const QString &path : {printed, saved}) {
        // Only the first page is read: that is where the header and the summaries are printed.
        const QString firstPage = pdfText(path, 1);
        // lineWith yields the whole line that contains the header, so equality also proves nothing
        // else is printed on that line.
        EXPECT_EQ(lineWith(firstPage, header), header) << firstPage.toStdString();
        // Above the person summary, below the report's title.
        EXPECT_LT(firstPage.indexOf(QStringLiteral("Korvel Comparison Report")), firstPage.indexOf(header));
        EXPECT_LT(firstPage.indexOf(header), firstPage.indexOf(QStringLiteral("Best Result:")));
    }
    // The saved file's document title must carry the kind's word, as read from pdfinfo's "Title:"
    // line.
    const QString info = run(QStringLiteral("pdfinfo"), {saved});
    EXPECT_TRUE(lineWith(info, QStringLiteral("Title:")).contains(QString::fromLatin1(KadTestKinds::Of(c.kind).Word)))
        << info.toStdString();
}

// The name generator uses `what`, so each case runs as
// KindsAndSources/ComparisonHeader.<test>/astrand_person and so on.
INSTANTIATE_TEST_SUITE_P(
    KindsAndSources, ComparisonHeader,
    ::testing::Values(HeaderCase{"astrand_person", TestKind::Astrand, OnePerson, "Astrand tests of Eva Aho"},
                      HeaderCase{"who_person", TestKind::WHO, OnePerson, "WHO tests of Eva Aho"},
                      HeaderCase{"ymca_person", TestKind::YMCA, OnePerson, "YMCA tests of Eva Aho"},
                      HeaderCase{"astrand_group", TestKind::Astrand, Group, "Astrand tests of the group Runners"},
                      HeaderCase{"who_group", TestKind::WHO, Group, "WHO tests of the group Runners"},
                      HeaderCase{"ymca_group", TestKind::YMCA, Group, "YMCA tests of the group Runners"},
                      HeaderCase{"astrand_container", TestKind::Astrand, Container,
                                 "Astrand tests of the Test Container"},
                      HeaderCase{"who_container", TestKind::WHO, Container, "WHO tests of the Test Container"},
                      HeaderCase{"ymca_container", TestKind::YMCA, Container, "YMCA tests of the Test Container"}),
    [](const auto &info) { return std::string(info.param.what); });

} // namespace
