// RIREZODO: prepares the data of an installed invoicing application for the
// tax authority's invoice-data rules. The run itself is driver/rirezodo.h.
int main() { return 0; }
