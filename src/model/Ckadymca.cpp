#include "Ckadymca.h"
