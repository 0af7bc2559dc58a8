#include "registeraddressingtools.h"

#include "frmipcalc.h"
#include "frmipconvert.h"
#include "toolregistry.h"

void registerAddressingTools(ToolRegistry& tools)
{
    tools.registerTool<FrmIpCalc>(Tool::FrmIpCalc);
    tools.registerTool<FrmIpConvert>(Tool::FrmIpConvert);
}
