// The window's Calculate on the fake window, for the agreement of the cores:
// built natively and with emscripten (run under node), it must write the
// same text for the same inputs.
//
// Reads one case per line from standard input, fields separated by the
// unit separator (0x1F, so that a text may hold tabs):
// language id, method, power, significance, then the texts of txtControl,
// txtInter, txtsd, txtAve and txtICC (each typed only where the method's
// layout shows the field). Writes one line per case: txtNum, txtNumClusters,
// the boxes shown (title: prompt) and the field that has the focus.

#include "calc/controls.h"
#include "fakewindow.h"
#include "ui/mainform.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

using calc::Ctl;

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = line.find('\x1f', start);
        fields.push_back(line.substr(start, end - start));
        if (end == std::string::npos) {
            return fields;
        }
        start = end + 1;
    }
}

} // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::vector<std::string> in = Split(line);
        if (in.size() != 9) {
            std::cerr << "a case has 9 fields, not " << in.size() << ": " << line << '\n';
            return 2;
        }
        fake::FakeWindow window;
        window.ShowStartupFields();
        ui::MainForm form(window);
        window.changed = [&form](Ctl c) { form.Change(c); };
        form.Form_Load(static_cast<std::int32_t>(std::strtol(in[0].c_str(), nullptr, 10)));
        window.SetListText(Ctl::cmbMethod, in[1]);
        form.cmbMethod_Click();
        window.SetListText(Ctl::cmbPower, in[2]);
        window.SetListText(Ctl::cmbSig, in[3]);
        const Ctl fields[] = {Ctl::txtControl, Ctl::txtInter, Ctl::txtsd, Ctl::txtAve, Ctl::txtICC};
        for (std::size_t i = 0; i < std::size(fields); ++i) {
            if (window.IsShown(fields[i])) {
                window.Type(fields[i], in[4 + i]);
            }
        }
        form.cmdCalc_Click();
        std::cout << window.GetText(Ctl::txtNum) << '\t' << window.GetText(Ctl::txtNumClusters);
        for (const fake::Message& message : window.Messages()) {
            std::cout << '\t' << message.title << ": " << message.prompt;
        }
        const auto focus = window.Focus();
        std::cout << '\t' << (focus ? calc::ControlName(*focus) : "-") << '\n';
    }
    return 0;
}
