// qor-pitch: one soccer agent process. Start-up, the server link and the agent's loops
// arrive with the agent core; until then the program only says so.
#include <iostream>

int main() {
    std::cerr << "[ERROR] qor-pitch: the agent core is not built yet" << std::endl;
    return 1;
}
