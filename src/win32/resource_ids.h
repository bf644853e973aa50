// Identifiers of the resources in colvane.rc, shared by the resource script
// and the code that loads them.
#pragma once

#define COLVANE_ICON 1
