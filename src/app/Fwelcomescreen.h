#pragma once

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

// The welcome window shown at start: how to get started, a safety note,
// links to the manual and the maker, and a way to stop showing it. It stays
// on top, appears centred on the screen and is only hidden when closed.
class TWelcomeScreenForm : public QWidget {
    Q_OBJECT

public:
    explicit TWelcomeScreenForm(QWidget *parent = nullptr);

    // "Close": remembers "Don't show welcome screen again" when ticked, then
    // hides the window.
    void CloseButtonClick();
    // The "software manual" link: opens the manual like Help > Contents.
    void ManualLinkClick();
    // The link to the maker's web site.
    void MakerLinkClick();

    QLabel *HeadingLabel;
    QLabel *ManualLinkLabel; // "How to get started ... software manual):"
    QList<QLabel *> TextLabels; // the lines after it, in order
    QLabel *MakerLinkLabel;
    QCheckBox *DontShowCheckBox;
    QPushButton *CloseButton;

protected:
    void showEvent(QShowEvent *event) override;
    // Escape and Enter close the window as "Close" does.
    void keyPressEvent(QKeyEvent *event) override;
};
