#include "Ckadbasetest.h"

#include <algorithm>

void CKadBaseTest::ReverseData()
{
    std::reverse(Data.begin(), Data.end());
}
