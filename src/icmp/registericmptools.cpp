#include "icmp/registericmptools.h"

#include "icmp/frmipscan.h"
#include "icmp/frmonline.h"
#include "icmp/frmonlinelist.h"
#include "icmp/frmping.h"
#include "icmp/frmtrace.h"
#include "icmp/frmtrace2.h"
#include "icmp/frmtracemenu.h"
#include "ui/toolregistry.h"

void registerIcmpTools(ToolRegistry& tools)
{
    tools.registerTool<FrmPing>(Tool::FrmPing);
    tools.registerTool<FrmIpScan>(Tool::FrmIpScan);
    tools.registerTool<FrmOnline>(Tool::FrmOnline);
    tools.registerTool<FrmOnlineList>(Tool::FrmOnlineList);
    tools.registerTool<FrmTraceMenu>(Tool::FrmTraceMenu);
    tools.registerTool<FrmTrace>(Tool::FrmTrace);
    tools.registerTool<FrmTrace2>(Tool::FrmTrace2);
}
