#include "navtest.h"
