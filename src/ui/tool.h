#pragma once

// Every window the main window can open, by its class name.
enum class Tool {
    FrmBandwidth,
    FrmIpScan,
    FrmIpCalc,
    FrmIpConvert,
    FrmNetStat3,
    FrmOnline,
    FrmOnlineList,
    FrmPing,
    FrmPortListen,
    FrmPortScanner,
    FrmResolve,
    FrmIpConfig,
    FrmTime,
    FrmTraceMenu,
    FrmTrace,
    FrmTrace2,
    FrmWhois,
    FrmStats,
    FrmSettings,
    frmAbout,
    frmWebUpdate,
    FrmSaveTrace,
    FrmPortScannerReport,
    FrmIpCalcSave,
};
