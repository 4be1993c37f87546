#include "Ckadastrand.h"
