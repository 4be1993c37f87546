/*
 * Tests the comparison windows end to end: each test stores tests through the CompareFixture
 * helpers, opens a person, group or container window through TCompareForm::Present, and then
 * checks the grid, the statistics edits, the chart series, mouse handling, row removal, printing
 * and the main window's Compare menu. The CompareWindows helpers read back what a window shows.
 * These are a named line edit's text, a grid cell's text, the scatter points summed over all class
 * series, the series holding a row's point, and the selection marker. Chart x coordinates are
 * 1-based row numbers throughout, so row 1's point sits at x = 1.
 */
#include "CompareFixture.h"

#include "Compareprintoptions.h"
#include "KadDatabaseOwner.h"
#include "ResultFormat.h"

#include <QAction>
#include <QChart>
#include <QLineEdit>
#include <QLineSeries>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

class CompareWindows : public CompareFixture {
protected:
    // The report printer is set through a static call, and two tests install a lambda that
    // captures a local vector by reference. Resetting it after each test keeps a later test from
    // calling into that finished test's stack.
    void TearDown() override { TCompareForm::SetReportPrinter({}); }

    QString edit(TCompareForm &f, const char *name)
    {
        auto *e = f.findChild<QLineEdit *>(QString::fromLatin1(name));
        // A missing edit yields a "<no Name>" text instead of a null dereference, so the failure
        // message names the widget that was not found.
        return e ? e->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
    }
    QString cell(TCompareForm &f, int row, int col)
    {
        // Reads the model's display data as text, which is exactly what the user sees in the grid.
        return f.Grid()->model()->index(row, col).data().toString();
    }
    int points(TCompareForm &f)
    {
        int n = 0;
        // Every shown point belongs to some class series, so summing over all class indices counts
        // all points whatever their classification.
        for (int cls = 0; cls < TTestClassification::kClassCount; ++cls)
            n += static_cast<int>(f.ClassSeries(cls)->count());
        return n;
    }
    // The class series holding the point of row r.
    QScatterSeries *seriesOf(TCompareForm &f, int r)
    {
        // A row's point is found by its x coordinate, which is the 1-based row number. The first
        // series with a matching point wins, and nullptr means no series holds the row.
        for (int cls = 0; cls < TTestClassification::kClassCount; ++cls)
            for (const QPointF &p : f.ClassSeries(cls)->points())
                if (p.x() == r)
                    return f.ClassSeries(cls);
        return nullptr;
    }
    QPointF marker(TCompareForm &f)
    {
        // The marker is read only when the selected series holds exactly one point. Otherwise (-1,
        // -1) is returned, which no row's point at x >= 1 can equal, so a wrong selection fails
        // the comparison.
        return f.SelectedSeries()->count() == 1 ? f.SelectedSeries()->at(0) : QPointF(-1, -1);
    }
    TCompareForm *openPerson(const CKadPerson *p, TestKind type)
    {
        // Present takes the new form and returns nullptr when there is nothing to compare (see the
        // YMCA test below), so callers must check the result.
        return TCompareForm::Present(new TOnePersonCompareForm(&browser(), type, p->GetID(), classes()));
    }
};

TEST_F(CompareWindows, ThePersonWindowShowsGridStatisticsAndChart)
{
    // The three tests are stored out of date order (March 2024, January 2023, September 2024) with
    // different heart rates and weights, so the grid order, the date range and best/worst can all
    // be told apart.
    const std::vector<int> ids{astrand(eva, day(2024, 3, 1, 9), 150), astrand(eva, day(2023, 1, 9, 14), 135, 64),
                               astrand(eva, day(2024, 9, 2, 8), 128, 66)};
    TCompareForm *f = openPerson(eva, TestKind::Astrand);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Compare One Person's Tests"));
    EXPECT_EQ(f->Pages()->currentIndex(), 1) << "the chart page comes first";
    // Grid rows must follow the fixture's expected data-manager order, not the date order.
    const auto expected = expectedKeys(TestKind::Astrand, ids);
    ASSERT_EQ(f->Grid()->model()->rowCount(), 3);
    std::vector<double> values;
    for (int r = 0; r < 3; ++r) {
        const auto &[name, date, vo2, perKg, sex, age] = expected[static_cast<std::size_t>(r)];
        values.push_back(perKg);
        // Column 0 holds the 1-based row number, while the model rows are 0-based.
        EXPECT_EQ(cell(*f, r, 0), QString::number(r + 1));
        EXPECT_EQ(cell(*f, r, 1).toStdString(), name);
        EXPECT_EQ(cell(*f, r, 2), KadDateTime::shortDateTime(date));
        EXPECT_EQ(cell(*f, r, 3), ResultFormat::fixedQ(vo2));
        EXPECT_EQ(cell(*f, r, 4), ResultFormat::fixedQ(perKg));
    }
    // Row 2 is the 2023 test. Short dates have no leading zeros and two blanks before the time.
    EXPECT_EQ(cell(*f, 1, 2), QStringLiteral("9.1.2023  14:00:00"));
    // max_element and min_element return the first of equal values, the same tie rule the
    // comparison uses for best and worst.
    const std::size_t best = std::max_element(values.begin(), values.end()) - values.begin();
    const std::size_t worst = std::min_element(values.begin(), values.end()) - values.begin();
    EXPECT_EQ(edit(*f, "SubjectEdit"), QStringLiteral("Person"));
    EXPECT_EQ(edit(*f, "WhoEdit"), QStringLiteral("Eva Aho"));
    EXPECT_EQ(edit(*f, "TestTypeEdit"), QStringLiteral("Astrand"));
    EXPECT_EQ(edit(*f, "HowManyEdit"), QStringLiteral("3"));
    EXPECT_EQ(edit(*f, "BestResultEdit"), ResultFormat::fixedQ(values[best]));
    EXPECT_EQ(edit(*f, "BestNumberEdit"), QString::number(best + 1));
    EXPECT_EQ(edit(*f, "WorstNumberEdit"), QString::number(worst + 1));
    EXPECT_EQ(edit(*f, "AverageEdit"), ResultFormat::fixedQ((values[0] + values[1] + values[2]) / 3));
    EXPECT_EQ(edit(*f, "TestsDoneToEdit"), QStringLiteral("9.1.2023  14:00:00")) << "Done from: the earliest";
    EXPECT_EQ(edit(*f, "TestsDoneFromEdit"), QStringLiteral("2.9.2024  8:00:00")) << "to: the latest";

    EXPECT_EQ(points(*f), 3);
    EXPECT_EQ(f->LeftAxis()->min(), 0.0);
    // The left axis runs from 0 to the best value plus 10, leaving headroom above the highest
    // point.
    EXPECT_DOUBLE_EQ(f->LeftAxis()->max(), values[best] + 10);
    EXPECT_EQ(marker(*f), QPointF(1, values[0])) << "row 1 starts selected";
    // The trend line is the least-squares line through the points.
    const ComparisonLine trend = f->Comparison().TrendLine();
    // For one person the computed line is the trend, drawn as two points at the first and last x
    // (1 and 3) and evaluated on the comparison's own least-squares line.
    ASSERT_EQ(f->ComputedLine()->count(), 2);
    EXPECT_EQ(f->ComputedLine()->at(0), QPointF(1, trend.At(1)));
    EXPECT_EQ(f->ComputedLine()->at(1), QPointF(3, trend.At(3)));
}

TEST_F(CompareWindows, EachPointIsInTheColourOfItsClassAndAChildCannotBeClassified)
{
    // Born 2013 and tested in December 2024 gives age 11, which the classification tables cannot
    // place.
    CKadPerson *child = person(g, "Aho", "Ida", "F", born(2013));
    const int kid = astrand(child, day(2024, 12, 1), 140, 40, 300);
    CKadTestContainer c;
    c.Add(TestKind::Astrand, astrand(eva, day(2024, 1, 1), 140));
    c.Add(TestKind::Astrand, kid);
    c.Add(TestKind::Astrand, astrand(jan, day(2024, 1, 1), 125));
    // The container order is Eva, the child, then Jan, so the child is row 2 (index 1 in Rows and
    // RowClasses).
    TCompareForm *f = TCompareForm::Present(new TWithinContainerCompareForm(&browser(), c.Entries(), TestKind::Astrand, classes()));
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->Comparison().Rows()[1].Age, 11);
    EXPECT_EQ(f->RowClasses()[1], TTestClassification::kCantClassify);
    for (int r = 1; r <= 3; ++r) {
        const ComparisonRow &row = f->Comparison().Rows()[static_cast<std::size_t>(r - 1)];
        // An independent classification is built from the same class table and the row's age, sex
        // and per-kg value. The point must sit in that class's series and carry that class's
        // colour.
        TTestClassification cls(classes()->Classes());
        cls.SetPersonData(row.Age, row.Sex);
        const int expected = cls.Classify(row.VO2PerKg);
        QScatterSeries *s = seriesOf(*f, r);
        ASSERT_NE(s, nullptr) << r;
        EXPECT_EQ(s, f->ClassSeries(expected)) << r;
        // Only the RGB part is compared, because QColor::fromRgb on the rgb() value gives an
        // opaque colour.
        EXPECT_EQ(s->color(), QColor::fromRgb(TTestClassification::ClassColourOf(expected).rgb())) << r;
    }
    EXPECT_EQ(edit(*f, "SubjectEdit"), QStringLiteral("Test Container"));
    // A container has no single person or group to name, so the Who edit is hidden.
    EXPECT_FALSE(f->findChild<QLineEdit *>(QStringLiteral("WhoEdit"))->isVisibleTo(f));
    // The average line with its value mark.
    const double average = f->Comparison().Statistics().Average;
    ASSERT_EQ(f->ComputedLine()->count(), 2);
    EXPECT_EQ(f->ComputedLine()->at(0).y(), average);
    EXPECT_EQ(f->ComputedLine()->at(1), QPointF(3, average));
    EXPECT_TRUE(f->ComputedLine()->pointLabelsVisible());
    // The point label shows the average rounded to two decimals, e.g. 43.8666… gives 43.87.
    EXPECT_DOUBLE_EQ(f->ComputedLine()->pointLabelsFormat().toDouble(), std::round(average * 100) / 100);
}

TEST_F(CompareWindows, ClickingAPointSelectsItsRowAndAGridClickMovesOnlyTheMarker)
{
    std::vector<int> ids;
    // Twenty WHO tests on consecutive days, with rates cycling 140..148 (i % 9), give enough rows
    // to scroll the grid and repeated values.
    for (int i = 0; i < 20; ++i)
        ids.push_back(who(jan, day(2024, 1, 1 + i), 140 + i % 9));
    TCompareForm *f = openPerson(jan, TestKind::WHO);
    ASSERT_NE(f, nullptr);
    const auto &rows = f->Comparison().Rows();
    QScatterSeries *third = seriesOf(*f, 3);
    ASSERT_NE(third, nullptr);
    // The clicked signal is emitted on the series that holds row 3's point, as the chart would
    // emit it.
    emit third->clicked(QPointF(3, rows[2].VO2PerKg));
    // SelectedRow is 1-based, while the grid's current index is 0-based: row 3 is grid row 2.
    EXPECT_EQ(f->SelectedRow(), 3);
    EXPECT_EQ(f->Grid()->currentIndex().row(), 2);
    EXPECT_TRUE(f->Grid()->selectionModel()->isRowSelected(2, {}));
    EXPECT_EQ(marker(*f), QPointF(3, rows[2].VO2PerKg));

    // A grid click must move only the marker. The average and the computed line are captured here
    // to prove they stay unchanged.
    const QString average = edit(*f, "AverageEdit");
    const auto lineBefore = f->ComputedLine()->points();
    // Grid row 6 (0-based) selects row 7.
    f->Grid()->setCurrentIndex(f->Grid()->model()->index(6, 1));
    EXPECT_EQ(f->SelectedRow(), 7);
    EXPECT_EQ(marker(*f), QPointF(7, rows[6].VO2PerKg));
    EXPECT_EQ(edit(*f, "AverageEdit"), average);
    EXPECT_EQ(f->ComputedLine()->points(), lineBefore);

    // A clicked row more than three below the grid's top row, or above it,
    // becomes the top row; one close below leaves the grid where it was.
    struct Click {
        int row;
        int top;
    };
    // Traced from the top row 1: a click on 12 is 11 below, so 12 becomes the top. A click on 15
    // is only 3 below 12, so the top stays 12. A click on 9 is above, so 9 becomes the top. A
    // click on 13 is 4 below 9, so 13 becomes the top. A click on 5 is above, so 5 becomes the
    // top.
    for (const Click &c : {Click{12, 12}, Click{15, 12}, Click{9, 9}, Click{13, 13}, Click{5, 5}}) {
        // SquarePointsSeriesClick takes a 0-based point index, hence row - 1.
        f->SquarePointsSeriesClick(c.row - 1);
        // Lets the grid finish scrolling before its top row is read.
        QApplication::processEvents();
        EXPECT_EQ(f->SelectedRow(), c.row);
        // rowAt(0) gives the 0-based model row at the top of the viewport.
        EXPECT_EQ(f->Grid()->rowAt(0) + 1, c.top) << "after a click on point " << c.row;
    }
}

TEST_F(CompareWindows, LeftDragZoomsAndRightDragScrollsWithTheirCursors)
{
    for (int i = 0; i < 6; ++i)
        who(eva, day(2024, 1, 1 + i), 140 + i);
    TCompareForm *f = openPerson(eva, TestKind::WHO);
    ASSERT_NE(f, nullptr);
    // Lets the window lay out so that the chart has a real plot area before its centre is taken.
    QApplication::processEvents();
    QWidget *viewport = f->ChartView()->viewport();
    const QPointF c = f->Chart()->plotArea().center();
    // Mouse events are built by hand and sent straight to the chart view's viewport, with the
    // global position mapped from the local one.
    auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, at, viewport->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
    };
    // The point (2, 2) lies in the viewport's corner, outside the plot area.
    send(QEvent::MouseMove, QPointF(2, 2), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor) << "outside the plotting area";
    send(QEvent::MouseMove, c, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(viewport->cursor().shape(), Qt::CrossCursor);

    const double min = f->BottomAxis()->min(), max = f->BottomAxis()->max();
    // A right-button press starts scrolling and shows the closed hand.
    send(QEvent::MouseButtonPress, c, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(viewport->cursor().shape(), Qt::ClosedHandCursor);
    send(QEvent::MouseMove, c + QPointF(60, 0), Qt::NoButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, c + QPointF(60, 0), Qt::RightButton, Qt::NoButton);
    EXPECT_FALSE(f->ChartView()->Scrolling());
    EXPECT_EQ(viewport->cursor().shape(), Qt::CrossCursor);
    EXPECT_LT(f->BottomAxis()->min(), min) << "dragging right shows what lies to the left";
    EXPECT_NEAR(f->BottomAxis()->max() - f->BottomAxis()->min(), max - min, 1e-9) << "scrolling keeps the scale";

    const double span = f->BottomAxis()->max() - f->BottomAxis()->min();
    // The left drag from centre - (60, 40) to centre + (60, 40) spans a 120 by 80 pixel rectangle,
    // and the axes zoom to it.
    send(QEvent::MouseButtonPress, c - QPointF(60, 40), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, c + QPointF(60, 40), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, c + QPointF(60, 40), Qt::LeftButton, Qt::NoButton);
    EXPECT_LT(f->BottomAxis()->max() - f->BottomAxis()->min(), span * 0.9) << "the dragged rectangle fills the chart";
}

TEST_F(CompareWindows, RemovingARowRenumbersTheGridAndRecomputesStatisticsAndChart)
{
    who(eva, day(2024, 1, 1), 150);
    who(eva, day(2024, 1, 2), 145);
    TCompareForm *f = openPerson(eva, TestKind::WHO);
    ASSERT_NE(f, nullptr);
    // The row is copied before the removal, because the comparison's rows change under it.
    const ComparisonRow second = f->Comparison().Rows()[1];
    // The removal action hangs on the grid, not on the form.
    QAction *remove = f->Grid()->findChild<QAction *>(QStringLiteral("RemoveSelectedTestItem"));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), QStringLiteral("Remove selected test from list"));
    // Row 1 starts selected, so it is removed and the second test becomes row 1.
    remove->trigger();
    ASSERT_EQ(f->Grid()->model()->rowCount(), 1);
    EXPECT_EQ(cell(*f, 0, 0), QStringLiteral("1"));
    EXPECT_EQ(cell(*f, 0, 4), ResultFormat::fixedQ(second.VO2PerKg));
    EXPECT_EQ(edit(*f, "HowManyEdit"), QStringLiteral("1"));
    EXPECT_EQ(edit(*f, "AverageEdit"), ResultFormat::fixedQ(second.VO2PerKg));
    EXPECT_EQ(points(*f), 1);
    EXPECT_EQ(marker(*f), QPointF(1, second.VO2PerKg));
    EXPECT_TRUE(sink.messages.empty());

    // Removing the last row is refused: an error box appears and the grid keeps its row.
    remove->trigger();
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"Cannot remove all tests!"});
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].caption, Notify::applicationTitle());
    EXPECT_EQ(sink.messages[0].icon, Notify::Icon::Error);
    EXPECT_EQ(f->Grid()->model()->rowCount(), 1);
}

TEST_F(CompareWindows, WithoutRowsTheMessageShowsAndNoWindowIsLeft)
{
    // The rates 96 and 97 give no usable YMCA estimate, and the next line checks that the fixture
    // agrees.
    ymca(eva, day(2024, 1, 1), 96, 97);
    ASSERT_FALSE(expectedRow(TestKind::YMCA, dm().YMCATestsOf(eva).front().GetID()).has_value());
    // With no rows, Present shows the info message and returns nullptr instead of a window.
    EXPECT_EQ(openPerson(eva, TestKind::YMCA), nullptr);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "There are no tests of this kind for comparision.");
    EXPECT_EQ(sink.messages[0].caption, "Comparison Info");
    EXPECT_EQ(sink.messages[0].icon, Notify::Icon::Error);
    EXPECT_TRUE(openForms().empty());
}

TEST_F(CompareWindows, FourRowsMakeTheNameColumnSixteenPixelsWiderThanFive)
{
    for (int i = 0; i < 4; ++i)
        who(eva, day(2024, 1, 1 + i), 150);
    for (int i = 0; i < 5; ++i)
        who(jan, day(2024, 1, 1 + i), 150);
    TCompareForm *four = openPerson(eva, TestKind::WHO);
    TCompareForm *five = openPerson(jan, TestKind::WHO);
    ASSERT_TRUE(four && five);
    // Equal window widths mean that the 16-pixel difference comes only from the row count.
    ASSERT_EQ(four->width(), five->width());
    EXPECT_EQ(four->Grid()->columnWidth(1) - five->Grid()->columnWidth(1), 16);
    // The column follows the window's width beyond its minimum.
    const int before = five->Grid()->columnWidth(1);
    five->resize(five->width() + 40, five->height());
    QApplication::processEvents();
    EXPECT_EQ(five->Grid()->columnWidth(1), before + 40);
}

TEST_F(CompareWindows, TheGroupWindowKeepsTheGroupItWasOpenedFor)
{
    CKadGroup *other = addGroup("Swimmers");
    CKadPerson *ola = person(other, "Berg", "Ola", "M", born(1980));
    const int mine = who(ola, day(2024, 1, 1), 150);
    who(eva, day(2024, 1, 1), 150);
    // The tree is switched to the Runners group before the window is opened for Swimmers. The
    // window must use the group id it was given, not the tree's current group.
    tree().Build(g->GetID(), -1);
    TCompareForm *f = TCompareForm::Present(new TWithinGroupCompareForm(&browser(), other->GetID(), TestKind::WHO, classes()));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(keys(f->Comparison().Rows()), expectedKeys(TestKind::WHO, {mine}));
    EXPECT_EQ(edit(*f, "SubjectEdit"), QStringLiteral("Group"));
    EXPECT_EQ(edit(*f, "WhoEdit"), QStringLiteral("Swimmers"));
}

TEST_F(CompareWindows, ReloadsAndRemovedTestsLeaveAnOpenComparisonAsItWas)
{
    const int w1 = who(eva, day(2024, 1, 1), 150);
    who(eva, day(2024, 1, 2), 145);
    TCompareForm *person = openPerson(eva, TestKind::WHO);
    // Eva's first WHO test is put into the browser's container, so the container window compares
    // just that one test.
    browser().TestContainer().Add(TestKind::WHO, w1);
    TCompareForm *container = TCompareForm::Present(
        new TWithinContainerCompareForm(&browser(), browser().TestContainer().Entries(), TestKind::WHO, classes()));
    ASSERT_TRUE(person && container);
    const auto before = keys(person->Comparison().Rows());
    // The first WHO test is deleted from the database and the database is reloaded. Both open
    // windows must keep the rows they collected when they were opened.
    ASSERT_TRUE(dm().RemoveTestOfKind(TestKind::WHO, w1, dm().FindTestOfKind(TestKind::WHO, w1)->GetCreated()));
    ASSERT_TRUE(form->DatabaseOwner().Reload());
    EXPECT_EQ(keys(person->Comparison().Rows()), before);
    EXPECT_EQ(cell(*person, 0, 1), QStringLiteral("Eva Aho"));
    EXPECT_EQ(container->Comparison().Count(), 1);
    // InfoStringGridClick takes a 1-based row (unlike SquarePointsSeriesClick), so the marker
    // moves to x = 2 even though row 1's test no longer exists in the database.
    person->InfoStringGridClick(2);
    EXPECT_EQ(marker(*person).x(), 2);
}

TEST_F(CompareWindows, ActivationRegistersPrintOnlyAndClosingDisablesBoth)
{
    who(eva, day(2024, 1, 1), 150);
    TCompareForm *f = openPerson(eva, TestKind::WHO);
    ASSERT_NE(f, nullptr);
    std::vector<CompareReportRequest> printed;
    // The printer is replaced by a recorder, so the report request can be inspected without
    // printing.
    TCompareForm::SetReportPrinter([&](QWidget &, const CompareReportRequest &r) { printed.push_back(r); });
    // Activation switches on the main window's Print action only, and the main form's Print button
    // then reaches the active comparison.
    f->FormActivate();
    EXPECT_TRUE(actionOn("PrintToolButtonAction"));
    EXPECT_FALSE(actionOn("ExportToolButtonAction"));
    form->PrintToolButtonClick();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].Kind, CompareReportRequest::OnePerson);
    EXPECT_EQ(printed[0].PersonRows.size(), 1u);
    EXPECT_EQ(printed[0].Name, QStringLiteral("Eva Aho"));
    // Closing the comparison switches off both main-window actions again.
    f->close();
    EXPECT_FALSE(actionOn("PrintToolButtonAction"));
    EXPECT_FALSE(actionOn("ExportToolButtonAction"));
}

TEST_F(CompareWindows, TheGroupReportAsksForNamesAndCancelPrintsNothing)
{
    who(eva, day(2024, 1, 1), 150);
    who(jan, day(2024, 1, 1), 145);
    TCompareForm *f = TCompareForm::Present(new TWithinGroupCompareForm(&browser(), g->GetID(), TestKind::WHO, classes()));
    ASSERT_NE(f, nullptr);
    std::vector<CompareReportRequest> printed;
    TCompareForm::SetReportPrinter([&](QWidget &, const CompareReportRequest &r) { printed.push_back(r); });
    // onDialog answers the modal print-options dialog. This one checks its default, all names
    // shown, and cancels.
    onDialog = [](QDialog &d) {
        auto &o = dynamic_cast<TCompareReportPrintOptionsForm &>(d);
        EXPECT_EQ(o.windowTitle(), QStringLiteral("Print Options"));
        EXPECT_TRUE(o.ShowAllNames()->isChecked());
        return int(QDialog::Rejected);
    };
    f->PrintReport();
    EXPECT_TRUE(printed.empty());

    onDialog = [](QDialog &d) {
        dynamic_cast<TCompareReportPrintOptionsForm &>(d).HideNames()->setChecked(true);
        return int(QDialog::Accepted);
    };
    // Row 2 is selected, so the report's Name is row 2's person.
    f->InfoStringGridClick(2);
    f->PrintReport();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_FALSE(printed[0].ShowNames);
    EXPECT_EQ(printed[0].Kind, CompareReportRequest::Group);
    // The fixture's group g is named Runners.
    EXPECT_EQ(printed[0].GroupName, QStringLiteral("Runners"));
    EXPECT_EQ(printed[0].Name, f->Comparison().Rows()[1].Name);
    ASSERT_EQ(printed[0].Rows.size(), 2u);
}

// ---- the main window's "Compare" button

TEST_F(CompareWindows, TheCompareButtonOpensTheMenuOfTheViewAndItsItemsOpenTheWindow)
{
    // Two Astrand tests for Eva give the menu its "Astrand Tests - 2" item.
    astrand(eva, day(2024, 1, 1), 140);
    astrand(eva, day(2024, 1, 2), 145);
    // With no group or person selected in the tree (the database view), there is no comparison
    // menu.
    tree().Build(-1, -1);
    EXPECT_EQ(browser().ComparePopupMenu(), nullptr) << "the database view has no comparison";

    // A selected person without tests gives a menu with only the "has no tests" item.
    tree().Build(-1, jan->GetID());
    QMenu *menu = browser().ComparePopupMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Person 'Ek Jan' has no tests"));

    tree().Build(-1, eva->GetID());
    // The main window's button pops up the menu named ComparePopupMenu on the browser.
    form->CompareToolButtonClick();
    menu = browser().findChild<QMenu *>(QStringLiteral("ComparePopupMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts, (QStringList{"Select to compare from 'Aho Eva' person's tests:", "-", "Astrand Tests - 2"}));
    // The popup is hidden first, so the triggers run with no menu open.
    menu->hide();
    menu->actions()[0]->trigger();
    EXPECT_TRUE(openForms().empty()) << "the title does nothing";
    // Index 2 is the Astrand item after the title and the separator.
    menu->actions()[2]->trigger();
    ASSERT_EQ(openForms().size(), 1u);
    auto *f = qobject_cast<TOnePersonCompareForm *>(openForms()[0]);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->Comparison().Count(), 2);
    // The comparison window opens on top of the main window.
    EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
}

} // namespace
