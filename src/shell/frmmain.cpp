#include "shell/frmmain.h"
#include "shell/soundfile.h"

#include "core/version.h"

#include "ui/dialogs.h"
#include "ui/imagelists.h"
#include "platform/localhost/localhost.h"
#include "platform/platform.h"
#include "netstate/trafficindicator.h"
#include "shell/tooltable.h"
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

    registerTools(mTools, mSettings);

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

void FrmMain::createMenus()
{
    auto named = [](QAction* action, const char* name) {
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("MenuFile"));
    addEntries(file, MainMenu::File);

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
    named(view->addSeparator(), "line1");
    addEntries(view, MainMenu::View);

    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("MenuTools"));
    addEntries(tools, MainMenu::Tools);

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
    addEntries(help, MainMenu::Help);

    // The View items are created before the bars; they find them through
    // these members once createToolbars() has run.
    connect(menuviewright, &QAction::toggled, this, [this](bool on) { Toolbar1->setVisible(on); });
    connect(menuViewLeft, &QAction::toggled, this, [this](bool on) { Toolbar2->setVisible(on); });
}

// The table's items of one menu, in the table's order; each one a tool bar
// button stands for is kept at the button's position.
void FrmMain::addEntries(QMenu* menu, MainMenu which)
{
    for (const ToolEntry& entry : toolTable()) {
        if (entry.menu != which)
            continue;
        QAction* action = menu->addAction(QString::fromLatin1(entry.caption));
        action->setObjectName(QString::fromLatin1(entry.name));
        if (entry.shortcut != QKeyCombination()) {
            action->setShortcut(entry.shortcut);
            action->setShortcutContext(Qt::ApplicationShortcut);
        }
        connect(action, &QAction::triggered, this, [this, &entry] { run(entry); });
        if (entry.separatorAfter)
            menu->addSeparator()->setObjectName(QString::fromLatin1(entry.separatorAfter));
        if (entry.toolbar == Toolbar::Toolbar1)
            mToolbar1Actions.at(entry.position - 1) = action;
        else if (entry.toolbar == Toolbar::Toolbar2)
            mToolbar2Actions.at(entry.position - 1) = action;
    }
}

void FrmMain::run(const ToolEntry& entry)
{
    switch (entry.command) {
    case Command::OpenTool:
        mTools.OpenToolWindow(entry.tool);
        break;
    case Command::Exit:
        close();
        break;
    case Command::OpenWebPage:
        mPlatform.shell->open(QUrl(MakerWebPage));
        break;
    case Command::SendBugReport:
        mPlatform.shell->open(QUrl(BugReportAddress));
        break;
    }
}

void FrmMain::createToolbars()
{
    auto makeBar = [this](Toolbar which, Qt::ToolBarArea area, void (FrmMain::*click)(int)) {
        const QString name = which == Toolbar::Toolbar1 ? QStringLiteral("Toolbar1") : QStringLiteral("Toolbar2");
        std::array<const ToolEntry*, 10> buttons{};
        for (const ToolEntry& entry : toolTable()) {
            if (entry.toolbar == which)
                buttons.at(entry.position - 1) = &entry;
        }
        auto* bar = new QToolBar(this);
        bar->setObjectName(name);
        bar->setWindowTitle(name);
        bar->setOrientation(Qt::Vertical);
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setIconSize(QSize(32, 32));
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        bar->setContextMenuPolicy(Qt::PreventContextMenu);
        for (int position = 1; position <= 10; ++position) {
            const ToolEntry& button = *buttons[position - 1];
            // Tooltips are shown as written, "&&" included.
            const QString tooltip = QString::fromLatin1(button.tooltip ? button.tooltip : button.caption);
            QAction* action = bar->addAction(ImageList3::icon(button.icon), tooltip);
            action->setObjectName(QStringLiteral("%1_button%2").arg(name).arg(position));
            action->setToolTip(tooltip);
            connect(action, &QAction::triggered, this, [this, click, position] { (this->*click)(position); });
        }
        addToolBar(area, bar);
        return bar;
    };
    Toolbar1 = makeBar(Toolbar::Toolbar1, Qt::LeftToolBarArea, &FrmMain::Toolbar1_ButtonClick);
    Toolbar2 = makeBar(Toolbar::Toolbar2, Qt::RightToolBarArea, &FrmMain::Toolbar2_ButtonClick);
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

bool FrmMain::trafficGraphShown() const
{
    return mSettings.bandwidthgraph == 1;
}

void FrmMain::setTrafficGraphShown(bool shown)
{
    mSettings.bandwidthgraph = shown ? 1 : 0;
}
