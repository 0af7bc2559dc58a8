#pragma once

#include "ui/toolwindow.h"

#include "ui_reportwindow.h"

#include <QStringList>

// A report as a list of text lines that can be saved as a plain-text file.
// Three tools fill one instance each: the trace route window
// (FrmSaveTrace), the port scanner (FrmPortScannerReport) and the IP
// calculator (FrmIpCalcSave).
//
// A tool shows its report with
//     ReportWindow* report = ReportWindow::open(tools(), Tool::FrmSaveTrace,
//         {caption, icon, proposedFileName});
//     report->clear();
//     report->List_Add(line); ...
struct ReportRequest
{
    QString caption;
    QIcon icon;
    // What the save dialog proposes.
    QString proposedFileName;
};

class ReportWindow : public ToolWindow, private Ui::ReportWindow
{
    Q_OBJECT

public:
    ReportWindow(ToolRegistry& tools, Tool instance);

    // Registers the three instances with the registry.
    static void registerInstances(ToolRegistry& tools);

    // Shows the instance (creating it if needed) with the caption, icon and
    // file name of the request, and brings it to the front.
    static ReportWindow* open(ToolRegistry& tools, Tool instance, const ReportRequest& request);

    void clear();
    void List_Add(const QString& line);
    QStringList lines() const;

    QString defaultFileName() const { return mProposedFileName; }

    // Writes the lines, each followed by CR LF, in the locale's encoding,
    // replacing the file. A file that cannot be written is left alone.
    static void List_Save(const QStringList& lines, const QString& fileName);

    void Command1_Click();
    void Command2_Click();

private:
    void show(const ReportRequest& request);

    QString mProposedFileName;
};
