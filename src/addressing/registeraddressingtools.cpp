/*
 * Registers the window classes of the two addressing tools under their Tool identifiers.
 */
#include "addressing/registeraddressingtools.h"

#include "addressing/frmipcalc.h"
#include "addressing/frmipconvert.h"
#include "ui/toolregistry.h"

void registerAddressingTools(ToolRegistry& tools)
{
    tools.registerTool<FrmIpCalc>(Tool::FrmIpCalc);
    tools.registerTool<FrmIpConvert>(Tool::FrmIpConvert);
}
