// The checks a template gets when it is read (FindTemplateFaults and FindTemplateReferenceFaults)
// on a chain of 200,000 dialogs, each holding the next, against the same checks on a chain of
// 20,000 (RatioTimer.h): a check whose time grows in step with the template's size would give a
// ratio of 10; the larger tables miss the caches more often, which gives 25 to 35 on an 8-core
// Xeon virtual machine. One that walked the chain again from each record would give 100 and more.
// The goal is 50. Both chains are read before the timing starts.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "RatioTimer.h"
#include "ui/Template.h"
#include "ui/TemplateCheck.h"
#include "ui/TemplateReader.h"

namespace {

// The root, then n dialogs each holding the next, the last holding a button: n + 2 records deep.
std::unique_ptr<TTemplate> Chain(int n) {
    std::string text = "root = \"root_menu\"\n    child = \"dlg_0\"\n    end\nend\n";
    for (int i = 0; i < n; ++i)
        text += "dialog = \"dlg_" + std::to_string(i) + "\"\n    child = \"" +
                (i + 1 < n ? "dlg_" + std::to_string(i + 1) : std::string("btn_end")) + "\"\n    end\nend\n";
    text += "button = \"btn_end\"\nend\n";
    CTemplateReader reader;
    return std::unique_ptr<TTemplate>(reader.ReadTemplateFromBytes({text.data(), text.size()}, "chain.txt"));
}

// The faults both checks find: one, the nesting, for either chain.
std::size_t Check(const TTemplate& templ) {
    const std::vector<std::string> faults = FindTemplateFaults(templ, "chain.txt");
    const std::vector<std::string> references = FindTemplateReferenceFaults(templ, "chain.txt");
    return faults.size() + references.size();
}

void BM_TemplateCheckChainOf200000_vs_ChainOf20000(benchmark::State& state) {
    const std::unique_ptr<TTemplate> longer = Chain(200000), shorter = Chain(20000);
    if (longer == nullptr || shorter == nullptr) {
        state.SkipWithError("a chain was not read");
        return;
    }
    bool ok = true;
    bench::RunAgainst(
        state, 50.0, [&] { ok &= Check(*longer) == 1; }, [&] { ok &= Check(*shorter) == 1; });
    if (!ok) state.SkipWithError("a check did not find the one nesting fault");
}
// Three iterations a round, each timing both chains once.
BENCHMARK(BM_TemplateCheckChainOf200000_vs_ChainOf20000)->Unit(benchmark::kMillisecond)->Iterations(3 * bench::kRounds);

}  // namespace
