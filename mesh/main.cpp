#include "driver.h"

int main() { SPHEREGEN(); }
