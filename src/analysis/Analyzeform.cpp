/*
 * Builds the shared frame of the analysis windows: a tab widget with a read-only
 * general-information page and an empty analysis page that derived windows fill. Data comes from
 * the person copy held in person_ and from the test passed to ShowTestInfo. ShowData then fills
 * the person fields and calls the derived ShowTestWeight and ClassifyTest. ShowTestInfo also
 * stores the test type and date that FileNameStem uses to propose file names. The print, preview,
 * PDF and export commands are built as guarded lambdas; they are handed to ReportCommands whenever
 * the window becomes active and released when it closes.
 */
#include "Analyzeform.h"

#include "Ckadbasetest.h"
#include "Classification.h"
#include "Clipboard.h"
#include "Dbtools.h"
#include "KadDateTime.h"
#include "KadText.h"
#include "Notify.h"
#include "QuickReport.h"
#include "ReportCommands.h"
#include "WidgetHelpers.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using KadWidgets::named;

namespace {

QLineEdit *readOnlyEdit(QWidget *parent, const char *name)
{
    // Every display field goes through here, so each one gets its object name and cannot be
    // edited.
    auto *e = named(new QLineEdit(parent), name);
    e->setReadOnly(true);
    return e;
}

} // namespace

TAnalyzeForm::TAnalyzeForm(QWidget *owner, const AnalysisPerson &person, KadReferenceTables::Shared classes)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint), person_(person), classes_(std::move(classes))
{
    // WA_DeleteOnClose deletes the window once a close is accepted, after closeEvent has released
    // its report commands.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Analyze Form"));
    setMinimumSize(728, 424);
    resize(900, 560);

    MainPageControl = named(new QTabWidget(this), "MainPageControl");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(MainPageControl);

    GeneralInfoTabSheet = named(new QWidget, "GeneralInfoTabSheet");
    AnalyzeTabSheet = named(new QWidget, "AnalyzeTabSheet");
    MainPageControl->addTab(GeneralInfoTabSheet, QStringLiteral("General Information"));
    MainPageControl->addTab(AnalyzeTabSheet, QStringLiteral("Analyze of the Test"));
    // The analysis page is the tab shown when the window opens.
    MainPageControl->setCurrentWidget(AnalyzeTabSheet);
    buildGeneralPage();
    // The context actions get the same guarded lambdas that FormActivate registers later.
    ReportCommands::AddContextActions(this, ReportActions());
}

// The registered export action holds a guarded pointer, so even a window
// destroyed without being closed (with its owner) leaves nothing that could
// reach it.
TAnalyzeForm::~TAnalyzeForm() = default;

void TAnalyzeForm::buildGeneralPage()
{
    auto *page = new QHBoxLayout(GeneralInfoTabSheet);

    // The page only shows: every edit is read-only and the sex cannot be
    // changed. The boxes stay enabled so that the texts keep full contrast.
    PersonInfoGroupBox = named(new QGroupBox(QStringLiteral("Person Information")), "PersonInfoGroupBox");
    auto *person = new QVBoxLayout(PersonInfoGroupBox);
    auto *names = new QFormLayout;
    FirstNameEdit = readOnlyEdit(PersonInfoGroupBox, "FirstNameEdit");
    LastNameEdit = readOnlyEdit(PersonInfoGroupBox, "LastNameEdit");
    GroupNameEdit = readOnlyEdit(PersonInfoGroupBox, "GroupNameEdit");
    names->addRow(QStringLiteral("First Name:"), FirstNameEdit);
    names->addRow(QStringLiteral("Last Name:"), LastNameEdit);
    names->addRow(QStringLiteral("Group:"), GroupNameEdit);
    person->addLayout(names);

    auto *birth = named(new QGroupBox(QStringLiteral("Date of Birth")), "DateOfBirthGroupBox");
    auto *birthRow = new QHBoxLayout(birth);
    DayEdit = readOnlyEdit(birth, "DayEdit");
    MonthEdit = readOnlyEdit(birth, "MonthEdit");
    YearEdit = readOnlyEdit(birth, "YearEdit");
    // The captions are char literals, so they are converted with fromLatin1 when the labels are
    // made.
    for (auto [caption, edit] : {std::pair{"Day:", DayEdit}, {"Month:", MonthEdit}, {"Year:", YearEdit}}) {
        birthRow->addWidget(new QLabel(QString::fromLatin1(caption)));
        birthRow->addWidget(edit);
    }
    person->addWidget(birth);

    auto *bodyRow = new QHBoxLayout;
    SexRadioGroup = named(new QGroupBox(QStringLiteral("Sex")), "SexRadioGroup");
    auto *sex = new QVBoxLayout(SexRadioGroup);
    MaleRadioButton = named(new QRadioButton(QStringLiteral("male")), "MaleRadioButton");
    FemaleRadioButton = named(new QRadioButton(QStringLiteral("female")), "FemaleRadioButton");
    for (QRadioButton *b : {MaleRadioButton, FemaleRadioButton}) {
        // Mouse events pass through the radio buttons and they take no keyboard focus, so only
        // ShowData can set them.
        b->setAttribute(Qt::WA_TransparentForMouseEvents);
        b->setFocusPolicy(Qt::NoFocus);
        sex->addWidget(b);
    }
    bodyRow->addWidget(SexRadioGroup);

    SIGroupBox = named(new QGroupBox, "SIGroupBox");
    auto *si = new QFormLayout(SIGroupBox);
    HeightEdit = readOnlyEdit(SIGroupBox, "HeightEdit");
    WeightEdit = readOnlyEdit(SIGroupBox, "WeightEdit");
    si->addRow(QStringLiteral("Height (cm):"), HeightEdit);
    si->addRow(QStringLiteral("Weight (kg):"), WeightEdit);
    bodyRow->addWidget(SIGroupBox);

    USGroupBox = named(new QGroupBox, "USGroupBox");
    auto *us = new QFormLayout(USGroupBox);
    FeetEdit = readOnlyEdit(USGroupBox, "FeetEdit");
    InchEdit = readOnlyEdit(USGroupBox, "InchEdit");
    auto *height = new QHBoxLayout;
    height->addWidget(FeetEdit);
    height->addWidget(new QLabel(QStringLiteral("'")));
    height->addWidget(InchEdit);
    height->addWidget(new QLabel(QStringLiteral("''")));
    us->addRow(QStringLiteral("Height:"), height);
    WeightLbsEdit = readOnlyEdit(USGroupBox, "WeightLbsEdit");
    us->addRow(QStringLiteral("Weight (lbs):"), WeightLbsEdit);
    bodyRow->addWidget(USGroupBox);
    person->addLayout(bodyRow);
    person->addStretch();
    page->addWidget(PersonInfoGroupBox, 1);

    TestInfoGroupBox = named(new QGroupBox(QStringLiteral("Test Information")), "TestInfoGroupBox");
    auto *test = new QFormLayout(TestInfoGroupBox);
    TestTypeEdit = readOnlyEdit(TestInfoGroupBox, "TestTypeEdit");
    DateOfTestEdit = readOnlyEdit(TestInfoGroupBox, "DateOfTestEdit");
    SupervisorEdit = readOnlyEdit(TestInfoGroupBox, "SupervisorEdit");
    ClassifyEdit = readOnlyEdit(TestInfoGroupBox, "ClassifyEdit");
    QFont bold = ClassifyEdit->font();
    bold.setBold(true);
    ClassifyEdit->setFont(bold);
    ClassifyPanel = named(new QFrame(TestInfoGroupBox), "ClassifyPanel");
    ClassifyPanel->setFrameShape(QFrame::Box);
    // The panel is a square whose side is the edit's preferred height, so it lines up with the
    // classification text.
    ClassifyPanel->setFixedSize(ClassifyEdit->sizeHint().height(), ClassifyEdit->sizeHint().height());
    // Without auto-fill the frame would not paint the Window colour that ShowData puts in its
    // palette.
    ClassifyPanel->setAutoFillBackground(true);
    auto *classRow = new QHBoxLayout;
    classRow->addWidget(ClassifyEdit);
    classRow->addWidget(ClassifyPanel);
    // The caption starts in SI units; ShowTestWeightOf sets it again for the units in use.
    TestWeightLabel = named(new QLabel(TestWeightCaption(true)), "TestWeightLabel");
    TestWeightEdit = readOnlyEdit(TestInfoGroupBox, "TestWeightEdit");
    TestMaxHREdit = readOnlyEdit(TestInfoGroupBox, "TestMaxHREdit");
    AdditionalInfoMemo = named(new QPlainTextEdit(TestInfoGroupBox), "AdditionalInfoMemo");
    AdditionalInfoMemo->setReadOnly(true);
    test->addRow(QStringLiteral("Test Type:"), TestTypeEdit);
    test->addRow(QStringLiteral("Test Date and Time: "), DateOfTestEdit);
    test->addRow(QStringLiteral("Supervisor:"), SupervisorEdit);
    test->addRow(QStringLiteral("Test Classification:"), classRow);
    test->addRow(TestWeightLabel, TestWeightEdit);
    test->addRow(QStringLiteral("Max HR in the Test [bpm]:"), TestMaxHREdit);
    test->addRow(QStringLiteral("Additional Info:"), AdditionalInfoMemo);
    page->addWidget(TestInfoGroupBox, 1);
}

QLineEdit *TAnalyzeForm::resultEdit(const char *name) { return readOnlyEdit(AnalyzeTabSheet, name); }

QGroupBox *TAnalyzeForm::ResultsBox(const char *relativeName, QLineEdit *&vo2, QLineEdit *&relative)
{
    auto *results = named(new QGroupBox(QStringLiteral("Test Results")), "TestResultsGroupBox");
    auto *rows = new QFormLayout(results);
    vo2 = resultEdit("VO2Edit");
    // The edits start as children of AnalyzeTabSheet; adding them to the form layout reparents
    // them into the box. The caller receives them through the reference parameters.
    relative = resultEdit(relativeName);
    rows->addRow(QStringLiteral("Maximal O2 Uptake [l/min]:"), vo2);
    rows->addRow(QStringLiteral("Maximal O2 Uptake [ml/kg/min]:"), relative);
    return results;
}

void TAnalyzeForm::ShowData()
{
    // Exactly one of the SI and U.S. groups is visible, chosen by SIUnitsInUse; both are filled
    // anyway.
    SIGroupBox->setVisible(SIUnitsInUse);
    USGroupBox->setVisible(!SIUnitsInUse);
    LastNameEdit->setText(person_.LastName);
    FirstNameEdit->setText(person_.FirstName);
    const GeneralPageValues v = GeneralPageValues::From(person_);
    DayEdit->setText(v.Day);
    MonthEdit->setText(v.Month);
    YearEdit->setText(v.Year);
    HeightEdit->setText(v.HeightCm);
    WeightEdit->setText(v.WeightKg);
    FeetEdit->setText(v.Feet);
    InchEdit->setText(v.Inches);
    WeightLbsEdit->setText(v.WeightLbs);

    // ShowTestWeight and ClassifyTest are derived-window overrides, so the derived window must
    // have its test data ready before ShowData runs.
    ShowTestWeight();

    // The class index is stored so that ShownClass() returns the class shown here without
    // classifying again.
    shownClass_ = ClassifyTest();
    const ClassColour c = TTestClassification::ClassColourOf(shownClass_);
    QPalette pal = ClassifyPanel->palette();
    pal.setColor(QPalette::Window, QColor(c.r, c.g, c.b));
    ClassifyPanel->setPalette(pal);
    ClassifyEdit->setText(QString::fromStdString(TTestClassification::ClassName(shownClass_)));

    GroupNameEdit->setText(person_.GroupName);
    MaleRadioButton->setChecked(v.Male);
    FemaleRadioButton->setChecked(!v.Male);
}

void TAnalyzeForm::ShowTestInfo(const QString &testType, const CKadBaseTest &test)
{
    DateOfTestEdit->setText(AnalysisDateText(test.GetCreated()));
    SupervisorEdit->setText(KadText::toDisplay(test.GetSupervisor()));
    TestMaxHREdit->setText(QString::number(test.GetMaxHeartRate()));
    AdditionalInfoMemo->clear();
    AdditionalInfoMemo->setPlainText(KadText::toDisplay(test.GetAdditionalInfo()));
    TestTypeEdit->setText(testType);
    setWindowTitle(testType + QStringLiteral(" Analysis - ") + person_.FirstName + QLatin1Char(' ') + person_.LastName
                   + QLatin1Char(' ') + DateOfTestEdit->text());
    // These two fields feed FileNameStem; before this call the stem holds only the names.
    testType_ = testType;
    testDate_ = KadDateTime::toQDateTime(test.GetCreated()).date();
}

QString TAnalyzeForm::FileNameStem() const
{
    QStringList parts{person_.LastName, person_.FirstName, testType_};
    if (testDate_.isValid())
        parts << testDate_.toString(QStringLiteral("yyyy-MM-dd"));
    // Empty entries are dropped so no double spaces appear: with no first name the stem becomes
    // "Aho Astrand 2024-01-31", and an invalid date is left out.
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' '));
}

void TAnalyzeForm::ShowTestWeightOf(double personWeightKg)
{
    TestWeightEdit->setText(TestWeightText(personWeightKg, SIUnitsInUse));
    TestWeightLabel->setText(TestWeightCaption(SIUnitsInUse));
}

ExportHeading TAnalyzeForm::Heading() const
{
    return {FirstNameEdit->text(), LastNameEdit->text(), DateOfTestEdit->text()};
}

bool TAnalyzeForm::ExportAction()
{
    ExportToClipboard();
    // The notice is shown only after ExportToClipboard has returned.
    Notify::show("Data information of this test has been exported to the Clipboard.", Notify::Icon::Information);
    return false;
}

// Each command builds a fresh report from MakeReport and drops it when the command ends.
void TAnalyzeForm::PrintReport() { ReportCommands::Print(MakeReport()->Build()); }

void TAnalyzeForm::PreviewReport() { ReportCommands::Preview(this, MakeReport()->Build()); }

void TAnalyzeForm::SaveReportAsPdf() { ReportCommands::SaveAsPdf(this, MakeReport()->Build(), FileNameStem()); }

ReportCommands::Actions TAnalyzeForm::ReportActions()
{
    // Guarded: a registered action never reaches a window that has gone.
    const QPointer<TAnalyzeForm> w(this);
    return {[w] { if (w) w->PrintReport(); }, [w] { if (w) w->PreviewReport(); },
            [w] { if (w) w->SaveReportAsPdf(); }, [w] { return w ? w->ExportAction() : false; }};
}

void TAnalyzeForm::FormActivate() { ReportCommands::SetActive(this, ReportActions()); }

void TAnalyzeForm::FormClose() { ReportCommands::Release(this); }

bool TAnalyzeForm::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(e);
}

void TAnalyzeForm::closeEvent(QCloseEvent *e)
{
    // The commands are released before the base close handling, which accepts the close and so
    // lets WA_DeleteOnClose delete the window.
    FormClose();
    QWidget::closeEvent(e);
}
