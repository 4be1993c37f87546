// The paged-output seam: a test target writes a PDF file; the program's own
// target goes through the print dialog, which a test answers.

#include "DialogRunner.h"
#include "PagedOutput.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>

#include <gtest/gtest.h>

#include <string>

namespace {

// Occurrences of a page object in the PDF's bytes ("/Type /Page", not the
// "/Type /Pages" tree).
int pageObjects(const std::string &pdf)
{
    int n = 0;
    const std::string key = "/Type /Page";
    // The search resumes just past each hit, and a hit counts unless it is followed by "s". A
    // "/Type /Page" at the very end of the string still counts, because the compare there sees no
    // byte.
    for (std::size_t at = pdf.find(key); at != std::string::npos; at = pdf.find(key, at + key.size()))
        if (pdf.compare(at + key.size(), 1, "s") != 0)
            ++n;
    return n;
}

// The parameter is the number of pages drawn.
class PagedOutputTest : public ::testing::TestWithParam<int> {
protected:
    // Supplies the scratch directory that the PDF file is written into.
    TestEnv env;
};

TEST_P(PagedOutputTest, AnInstalledPdfTargetReceivesEveryPage)
{
    const int pages = GetParam();
    const QString path = env.path(QStringLiteral("report.pdf"));
    QString askedTitle;
    // While this handler is installed, begin gets its target from the handler instead of a
    // printer. The handler records the title it was asked with and returns a PDF-file target at
    // path.
    PagedOutput::ScopedHandler pdf([&](const QString &title) {
        askedTitle = title;
        return PagedOutput::pdfFile(path, title);
    });

    auto out = PagedOutput::begin(nullptr, QStringLiteral("Group report"));
    ASSERT_NE(out, nullptr);
    {
        // The painter lives in its own block, so it has ended before finish() is called.
        QPainter painter(out->device());
        ASSERT_TRUE(painter.isActive());
        for (int i = 0; i < pages; ++i) {
            // The device already holds the first page, so only each further page needs newPage: 3
            // pages take two calls.
            if (i > 0) {
                ASSERT_TRUE(out->device()->newPage());
            }
            painter.drawText(100, 100, QStringLiteral("Page %1").arg(i + 1));
        }
    }
    EXPECT_TRUE(out->finish());
    EXPECT_EQ(askedTitle, QStringLiteral("Group report"));
    const std::string bytes = readFile(path);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_EQ(pageObjects(bytes), pages);
}

INSTANTIATE_TEST_SUITE_P(Pages, PagedOutputTest, ::testing::Values(1, 3));

// With no PagedOutput handler installed, begin opens the print dialog. The dialog handler records
// the dialog's title and rejects it, and a rejected dialog makes begin return null.
TEST(PagedOutputPrinter, WithoutATestTargetThePrintDialogDecidesAndCancelGivesNothing)
{
    QString shown;
    DialogRunner::ScopedHandler cancel([&](QDialog &d) {
        // Only a print dialog's title is recorded, but every dialog is rejected.
        if (qobject_cast<QPrintDialog *>(&d))
            shown = d.windowTitle();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(PagedOutput::begin(nullptr, QStringLiteral("Test report")), nullptr);
    EXPECT_EQ(shown, QStringLiteral("Test report"));
}

} // namespace

namespace {

TEST(PagedOutputDefaultPrinter, AnInstalledTargetAnswersAndWithoutAnyPrinterThereIsNone)
{
    {
        QString asked;
        // A handler that returns an empty target still receives the title, and defaultPrinter
        // passes the null result through.
        PagedOutput::ScopedHandler none([&](const QString &title) {
            asked = title;
            return std::unique_ptr<PagedOutput::Target>();
        });
        EXPECT_EQ(PagedOutput::defaultPrinter(QStringLiteral("Astrand report")), nullptr);
        EXPECT_EQ(asked, QStringLiteral("Astrand report"));
    }
    // The second half needs a machine with no printers at all, and is skipped on any other
    // machine.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has printers";
    // No printer at all: nothing to print on, and no dialog asks.
    int dialogs = 0;
    // Counts every dialog that opens. The check below expects none when there is no printer.
    DialogRunner::ScopedHandler count([&](QDialog &) {
        ++dialogs;
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(PagedOutput::defaultPrinter(QStringLiteral("Astrand report")), nullptr);
    EXPECT_EQ(dialogs, 0);
}

} // namespace
