#include "Ckadwho.h"
