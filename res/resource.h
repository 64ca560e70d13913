#pragma once
// Resource numbers shared by the resource script and the program.
#define IDI_TARVOLIN 1
#define IDB_LOGO 101
#define IDB_SKIN 102
#define IDB_INDICATOR 103
