#include "Ckadtestref.h"
