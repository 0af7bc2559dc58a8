#include "shell/frmmain.h"
#include "shell/soundfile.h"

#include "core/version.h"

#include "ui/dialogs.h"
#include "ui/imagelists.h"
#include "platform/localhost/localhost.h"
#include "platform/platform.h"
#include "icmp/registericmptools.h"
#include "netstate/registernetstatetools.h"
#include "netstate/trafficindicator.h"
#include "sockets/registersockettools.h"
#include "addressing/registeraddressingtools.h"
#include "shell/registershelltools.h"
#include "ui/reportwindow.h"
#include "platform/shellopen/shellopener.h"
#include "platform/sound/soundplayer.h"
#include "core/yieldtoeventloop.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

const QSize designedSize(1120, 780);

struct ToolbarButton
{
    const char* tooltip;
    int icon; // position in ImageList3
};

} // namespace

FrmMain::FrmMain(const Platform& platform, Dialogs& dialogs)
    : mPlatform(platform)
    , mMdiArea(new QMdiArea(this))
    , mTools(platform, dialogs, this, mMdiArea)
    , Timer1(new QTimer(this))
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral(HALVIX_APPLICATION_NAME));
    setWindowIcon(applicationIcon());
    mMdiArea->setObjectName(QStringLiteral("MDIClient"));
    mMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mMdiArea->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(mMdiArea);

    ReportWindow::registerInstances(mTools);
    registerIcmpTools(mTools);
    registerSocketTools(mTools);
    registerNetstateTools(mTools);
    registerAddressingTools(mTools);
    registerShellTools(mTools, mSettings);

    createMenus();
    createToolbars();
    createStatusBar();

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(250);
    connect(Timer1, &QTimer::timeout, this, &FrmMain::Timer1_Timer);
    Timer1->start();

    resize(designedSize);
}

FrmMain::~FrmMain() = default;

QAction* FrmMain::addToolItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut,
                              Tool tool)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::ApplicationShortcut);
    connect(action, &QAction::triggered, this, [this, tool] { mTools.OpenToolWindow(tool); });
    return action;
}

void FrmMain::createMenus()
{
    auto named = [](QAction* action, const char* name) {
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    auto separator = [&](QMenu* menu, const char* name) { named(menu->addSeparator(), name); };

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("MenuFile"));
    QAction* menuExit = named(file->addAction(QStringLiteral("Exit")), "MenuExit");
    connect(menuExit, &QAction::triggered, this, &QWidget::close);

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("MenuView"));
    QMenu* toolbars = view->addMenu(QStringLiteral("Toolbars"));
    named(toolbars->menuAction(), "MenuToolsbars");
    QAction* menuviewright = named(toolbars->addAction(QStringLiteral("Right ToolBar")), "menuviewright");
    QAction* menuViewLeft = named(toolbars->addAction(QStringLiteral("Left Toolbar")), "MenuViewLeft");
    for (QAction* toggle : {menuviewright, menuViewLeft}) {
        toggle->setCheckable(true);
        toggle->setChecked(true);
    }
    separator(view, "line1");
    QAction* menuSettings = named(view->addAction(QStringLiteral("Settings...")), "MenuSettings");
    connect(menuSettings, &QAction::triggered, this, [this] { mTools.OpenToolWindow(Tool::FrmSettings); });

    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("MenuTools"));
    QAction* menuBandwidth = addToolItem(tools, "MenuBandwidth", QStringLiteral("Bandwidth Monitor"),
                                         Qt::Key_F1, Tool::FrmBandwidth);
    QAction* menuIpScan = addToolItem(tools, "MenuIpScan", QStringLiteral("IP Address Scanner"),
                                      Qt::CTRL | Qt::Key_F1, Tool::FrmIpScan);
    QAction* menuIP = addToolItem(tools, "MenuIP", QStringLiteral("IP Calculator"), Qt::CTRL | Qt::Key_F2,
                                  Tool::FrmIpCalc);
    QAction* menuIPConvert = addToolItem(tools, "MenuIPConvert", QStringLiteral("IP Converter"),
                                         Qt::CTRL | Qt::Key_F3, Tool::FrmIpConvert);
    QAction* menuNetstat = addToolItem(tools, "MenuNetstat", QStringLiteral("NetStat"), Qt::Key_F2,
                                       Tool::FrmNetStat3);
    QAction* menuOnOffLine = addToolItem(tools, "MenuOnOffLine", QStringLiteral("Online - Offline Checker"),
                                         Qt::Key_F3, Tool::FrmOnline);
    QAction* menuPing = addToolItem(tools, "MenuPing", QStringLiteral("Ping"), Qt::Key_F4, Tool::FrmPing);
    QAction* meunPortListener = addToolItem(tools, "MeunPortListener", QStringLiteral("Port Listener"),
                                            Qt::Key_F5, Tool::FrmPortListen);
    QAction* menuPortScan = addToolItem(tools, "MenuPortScan", QStringLiteral("Port Scanner"), Qt::Key_F6,
                                        Tool::FrmPortScanner);
    QAction* menuResolve = addToolItem(tools, "MenuResolve", QStringLiteral("Resolve Host && IP"), Qt::Key_F7,
                                       Tool::FrmResolve);
    QAction* menuIPConfig = addToolItem(tools, "menuIPConfig", QStringLiteral("TCP/IP Configuration"),
                                        Qt::CTRL | Qt::Key_F7, Tool::FrmIpConfig);
    QAction* menuTime = addToolItem(tools, "MenuTime", QStringLiteral("Time Sync"), Qt::Key_F8, Tool::FrmTime);
    QAction* menuTrace = addToolItem(tools, "MenuTrace", QStringLiteral("Trace Route"), Qt::Key_F9,
                                     Tool::FrmTraceMenu);
    QAction* mwnuWhois = addToolItem(tools, "MwnuWhois", QStringLiteral("Whois && MX Lookup"), Qt::Key_F11,
                                     Tool::FrmWhois);
    separator(tools, "line3");
    QAction* menuStats = addToolItem(tools, "MenuStats", QStringLiteral("Stats..."), Qt::Key_F12, Tool::FrmStats);

    mWindowMenu = menuBar()->addMenu(QStringLiteral("&Window"));
    mWindowMenu->setObjectName(QStringLiteral("MenuWindow"));
    QAction* cascade = named(mWindowMenu->addAction(QStringLiteral("&Cascade")), "mnuWindowCascade");
    QAction* tileHorizontal =
        named(mWindowMenu->addAction(QStringLiteral("Tile &Horizontal")), "mnuWindowTileHorizontal");
    QAction* tileVertical = named(mWindowMenu->addAction(QStringLiteral("Tile &Vertical")), "mnuWindowTileVertical");
    connect(cascade, &QAction::triggered, this, &FrmMain::cascadeSubWindows);
    connect(tileHorizontal, &QAction::triggered, this, [this] { tileSubWindows(Qt::Vertical); });
    connect(tileVertical, &QAction::triggered, this, [this] { tileSubWindows(Qt::Horizontal); });
    connect(mWindowMenu, &QMenu::aboutToShow, this, &FrmMain::fillWindowMenu);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("MenuHelp"));
    QAction* menuAbout = named(help->addAction(QStringLiteral("About...")), "MenuAbout");
    connect(menuAbout, &QAction::triggered, this, [this] { mTools.OpenToolWindow(Tool::frmAbout); });
    separator(help, "Line2");
    QAction* menuCheck = named(help->addAction(QStringLiteral("Check For Update...")), "MenuCheck");
    connect(menuCheck, &QAction::triggered, this, [this] { mTools.OpenToolWindow(Tool::frmWebUpdate); });
    separator(help, "linea");
    QAction* menuWeb = named(help->addAction(QStringLiteral("Web Page...")), "MenuWeb");
    connect(menuWeb, &QAction::triggered, this, [this] { mPlatform.shell->open(QUrl(MakerWebPage)); });
    QAction* menuBug = named(help->addAction(QStringLiteral("Bug Report...")), "MenuBug");
    connect(menuBug, &QAction::triggered, this, [this] { mPlatform.shell->open(QUrl(BugReportAddress)); });
    separator(help, "line4");

    mToolbar1Actions = {menuBandwidth, menuIpScan,    menuIP,       menuIPConvert,    menuNetstat,
                        menuOnOffLine, menuPing,      meunPortListener, menuPortScan, menuResolve};
    mToolbar2Actions = {menuIPConfig, menuTime,  menuTrace, mwnuWhois, menuStats,
                        menuSettings, menuCheck, menuWeb,   menuAbout, menuExit};

    // The View items are created before the bars; they find them through
    // these members once createToolbars() has run.
    connect(menuviewright, &QAction::toggled, this, [this](bool on) { Toolbar1->setVisible(on); });
    connect(menuViewLeft, &QAction::toggled, this, [this](bool on) { Toolbar2->setVisible(on); });
}

void FrmMain::createToolbars()
{
    static const ToolbarButton toolbar1Buttons[] = {
        {"Bandwidth Monitor", 2},       {"IP Address Scanner", 20}, {"IP Calculator", 16}, {"IP Converter", 18},
        {"NetStat", 1},                 {"Online - Offline Checker", 3}, {"Ping", 4},      {"Port Listener", 5},
        {"Port Scanner", 6},            {"Resolve Host && IP", 7},
    };
    static const ToolbarButton toolbar2Buttons[] = {
        {"TCP/IP Configuration", 17}, {"Time Sync", 18},     {"Trace Route", 9}, {"Whois && MX Lookup", 10},
        {"Stats", 21},                {"Settings", 11},      {"Check For Update", 8}, {"Web Page", 12},
        {"About Halvix", 13},         {"Exit", 14},
    };

    auto makeBar = [this](const char* name, Qt::ToolBarArea area, const ToolbarButton (&buttons)[10],
                          void (FrmMain::*click)(int)) {
        auto* bar = new QToolBar(this);
        bar->setObjectName(QString::fromLatin1(name));
        bar->setWindowTitle(QString::fromLatin1(name));
        bar->setOrientation(Qt::Vertical);
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setIconSize(QSize(32, 32));
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        bar->setContextMenuPolicy(Qt::PreventContextMenu);
        for (int position = 1; position <= 10; ++position) {
            const ToolbarButton& button = buttons[position - 1];
            QAction* action = bar->addAction(ImageList3::icon(button.icon), QString::fromLatin1(button.tooltip));
            action->setObjectName(QStringLiteral("%1_button%2").arg(QString::fromLatin1(name)).arg(position));
            // Tooltips are shown as written, "&&" included.
            action->setToolTip(QString::fromLatin1(button.tooltip));
            connect(action, &QAction::triggered, this, [this, click, position] { (this->*click)(position); });
        }
        addToolBar(area, bar);
        return bar;
    };
    Toolbar1 = makeBar("Toolbar1", Qt::LeftToolBarArea, toolbar1Buttons, &FrmMain::Toolbar1_ButtonClick);
    Toolbar2 = makeBar("Toolbar2", Qt::RightToolBarArea, toolbar2Buttons, &FrmMain::Toolbar2_ButtonClick);
}

void FrmMain::createStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(true);
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusBar1_panel%1").arg(i + 1));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(4, 0, 4, 0);
        panel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        mPanels[i] = panel;
    }
    bar->addWidget(mPanels[0], 1);
    bar->addPermanentWidget(mPanels[1]);
    bar->addPermanentWidget(mPanels[2]);
    bar->addPermanentWidget(mPanels[3]);
    mPanels[1]->setMinimumWidth(120);
    mPanels[2]->setMinimumWidth(110);
    mPanels[3]->setFixedWidth(28);
    mPanels[3]->setAlignment(Qt::AlignCenter);
    // The two text panels have no accessible name of their own, so that a
    // screen reader reads the name and address they show.
    mPanels[1]->setAccessibleDescription(QStringLiteral("Current Local Computer Name"));
    mPanels[2]->setAccessibleDescription(QStringLiteral("Current Local IP Address"));
    mPanels[3]->setAccessibleName(QStringLiteral("Bandwidth Meter"));
    mPanels[3]->setToolTip(QStringLiteral("Bandwidth Meter"));
}

QCoro::Task<> FrmMain::MDIForm_Load()
{
    QPointer self(this);
    QCoreApplication::setApplicationName(QStringLiteral(HALVIX_APPLICATION_NAME));
    mSettings = LoadSettings();
    if (mPlatform.interfaces)
        mTraffic = std::make_unique<TrafficIndicator>(*mPlatform.interfaces, mTools.dialogs(), *this);
    if (mSettings.startupsound == 1)
        PlaySoundFile(soundFile(QStringLiteral("startup.wav")));

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The tool windows want room; a small screen gets what it has.
        resize(size().boundedTo(screen->availableGeometry().size() * 0.95));
        QRect centred(QPoint(), frameGeometry().size());
        centred.moveCenter(screen->availableGeometry().center());
        move(centred.topLeft());
    }
    show();
    co_await yieldToEventLoop();
    if (!self)
        co_return;

    if (mSettings.maximise == 1)
        setMaximised(true);
    else if (mSettings.maximise == 0)
        setMaximised(false);
    if (mSettings.bandwidth == 0)
        Timer1->stop();
    if (mSettings.alwaysontop == 1)
        setTopmost(true);

    mPanels[1]->setText(mPlatform.localHost->hostName());
    mPanels[2]->setText(mPlatform.localHost->ipAddress());
    mPanels[1]->setToolTip(QStringLiteral("Current Local Computer Name"));
    mPanels[2]->setToolTip(QStringLiteral("Current Local IP Address"));
    setTrafficPicture(4);
}

void FrmMain::closeEvent(QCloseEvent* event)
{
    // The close sequence yields once, so the window stays up until it has
    // run; the tool windows are not asked.
    event->ignore();
    if (mClosing)
        return;
    mClosing = true;
    MDIForm_QueryUnload();
}

QCoro::Task<> FrmMain::MDIForm_QueryUnload()
{
    QPointer self(this);
    if (mSettings.shutdownsound == 1) {
        PlaySoundFile(soundFile(QStringLiteral("shutdown.wav")));
        co_await yieldToEventLoop();
        if (!self)
            co_return;
    }
    SaveSettings(mSettings);
    hide();
    // Running operations are abandoned, not asked: destroying their windows
    // ends each one through its guard before the program's services go.
    mTools.destroyAll();
    Q_EMIT programEnded();
}

void FrmMain::PlaySoundFile(const QString& path)
{
    mPlatform.sound->play(path);
}

void FrmMain::Timer1_Timer()
{
    // The timer runs from construction; the indicator exists once the
    // settings are read.
    if (mTraffic)
        mTraffic->UpdateTrafficIcon();
}

void FrmMain::Toolbar1_ButtonClick(int position)
{
    if (position >= 1 && position <= 10)
        mToolbar1Actions[position - 1]->trigger();
}

void FrmMain::Toolbar2_ButtonClick(int position)
{
    if (position >= 1 && position <= 10)
        mToolbar2Actions[position - 1]->trigger();
}

void FrmMain::fillWindowMenu()
{
    qDeleteAll(mWindowListActions);
    mWindowListActions.clear();
    const QList<QMdiSubWindow*> windows = mMdiArea->subWindowList();
    if (windows.isEmpty())
        return;
    mWindowListActions << mWindowMenu->addSeparator();
    int number = 1;
    for (QMdiSubWindow* window : windows) {
        QString caption = window->windowTitle();
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        const QString text = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(caption)
                                         : QStringLiteral("%1 %2").arg(number).arg(caption);
        ++number;
        QAction* action = mWindowMenu->addAction(text);
        action->setCheckable(true);
        action->setChecked(window == mMdiArea->activeSubWindow());
        connect(action, &QAction::triggered, window, [this, window] {
            window->showNormal();
            mMdiArea->setActiveSubWindow(window);
        });
        mWindowListActions << action;
    }
}

QList<QMdiSubWindow*> FrmMain::arrangeableSubWindows() const
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : mMdiArea->subWindowList()) {
        if (window->isVisible() && !window->isMinimized())
            windows << window;
    }
    return windows;
}

void FrmMain::cascadeSubWindows()
{
    // Each window keeps its own size (most tools have a fixed one); each
    // next one steps down and right by a title bar.
    const QList<QMdiSubWindow*> windows = arrangeableSubWindows();
    int offset = 0;
    for (QMdiSubWindow* window : windows) {
        window->showNormal();
        window->move(offset, offset);
        window->raise();
        offset += window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + 4;
    }
    if (!windows.isEmpty())
        mMdiArea->setActiveSubWindow(windows.last());
}

void FrmMain::tileSubWindows(Qt::Orientation orientation)
{
    const QList<QMdiSubWindow*> windows = arrangeableSubWindows();
    if (windows.isEmpty())
        return;
    const QRect area = mMdiArea->viewport()->rect();
    const int count = int(windows.size());
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* window = windows[i];
        window->showNormal();
        QRect cell = orientation == Qt::Vertical
            ? QRect(0, area.height() * i / count, area.width(), area.height() / count)
            : QRect(area.width() * i / count, 0, area.width() / count, area.height());
        // A window of fixed size keeps it: its frame is never cut through.
        if (const QWidget* content = window->widget()) {
            const QSize border = window->size() - content->size();
            cell.setSize(cell.size().expandedTo(content->minimumSize() + border)
                             .boundedTo(content->maximumSize() + border));
        }
        window->setGeometry(cell);
    }
}

QString FrmMain::statusPanelText(int panel) const
{
    return panel >= 1 && panel <= 4 ? mPanels[panel - 1]->text() : QString();
}

void FrmMain::setMaximised(bool maximised)
{
    if (maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
    else
        setWindowState(windowState() & ~Qt::WindowMaximized);
}

void FrmMain::setTopmost(bool topmost)
{
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == topmost)
        return;
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    // Changing a window flag re-creates the native window hidden.
    if (visible)
        show();
}

void FrmMain::setTrafficTimerRunning(bool running)
{
    if (running)
        Timer1->start();
    else
        Timer1->stop();
}

bool FrmMain::trafficTimerRunning() const
{
    return Timer1->isActive();
}

void FrmMain::setTrafficPicture(int image)
{
    // Polled eight times a second: render only a change.
    if (image == mTrafficPicture)
        return;
    mTrafficPicture = image;
    mPanels[3]->setPixmap(ImageList1::icon(image).pixmap(16, 16));
}
