#include "registericmptools.h"

#include "frmping.h"
#include "frmtrace.h"
#include "frmtrace2.h"
#include "frmtracemenu.h"
#include "toolregistry.h"

void registerIcmpTools(ToolRegistry& tools)
{
    tools.registerTool<FrmPing>(Tool::FrmPing);
    tools.registerTool<FrmTraceMenu>(Tool::FrmTraceMenu);
    tools.registerTool<FrmTrace>(Tool::FrmTrace);
    tools.registerTool<FrmTrace2>(Tool::FrmTrace2);
}
