#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About window: product name, version, a picture and how to reach the
// maker. Every link opens the maker's web site.
class TAboutBoxForm : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBoxForm(QWidget *parent = nullptr);

    // "Version 3.0.4": major, minor and patch of the program's version.
    static QString VersionText();

    // A click on any of the maker's links.
    void LinkClick();

    QLabel *ProductNameLabel;
    QLabel *VersionLabel;
    QLabel *DistributionLinkLabel;
    QLabel *AddressLinkLabel;
    QLabel *WebLinkLabel;
    QPushButton *OKButton;
};
