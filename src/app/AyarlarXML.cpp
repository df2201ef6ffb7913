#include "AyarlarXML.h"
