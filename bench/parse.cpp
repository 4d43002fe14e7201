// HttpUtil::parse of a full login answer (about 150 KiB, every list filled) against RapidJSON's DOM
// parse of the same text alone. Prints the fastest repetition of each and their ratio; the goal is
// within 3x.
#include "BenchReport.h"
#include "HttpUtil.h"
#include "StaticVars.h"
#include "base/Log.h"
#include "base/Ref.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <string>

namespace {

// Builds a large JSON answer in memory and times two parsers on it. Small helpers write strings,
// numbers and arrays, the entry builders combine them into users, themes, hotels and products, and
// loginAnswer joins these into one object. answer() keeps the finished text, so both benchmarks
// read the same bytes. main builds it before the timing starts and prints the ratio at the end.
// The helpers escape nothing, so the texts passed in must hold no quotes or backslashes.
std::string quoted(const std::string& s) { return "\"" + s + "\""; }
// Writes a number as a JSON string, so 37 becomes "37" with its quotes; intArray writes bare
// numbers instead.
std::string str(long long v) { return quoted(std::to_string(v)); }

// The comma goes before every element but the first, so a count of 0 gives []. intArray(3, 100,
// 100) gives [100,200,300], and a step of 0 repeats the start value.
std::string intArray(int count, int start, int step) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) out += (i ? "," : "") + std::to_string(start + i * step);
    return out + "]";
}

// Each row starts 7 above the one before and rises by 5 per column: table(2, 2, 10) gives
// [[10,15],[17,22]].
std::string table(int rows, int cols, int seed) {
    std::string out = "[";
    for (int r = 0; r < rows; ++r) out += (r ? "," : "") + intArray(cols, seed + r * 7, 5);
    return out + "]";
}

// The single values are all quoted, even the numeric ones, while free_spin and bet are arrays of
// bare numbers: sixty zeros, and 100 to 1000 in steps of 100.
std::string user() {
    return "{\"user_id\":\"100234\",\"user_code\":\"QX7-11-2024\",\"facebook_id\":\"10203040506070\","
           "\"facebook_name\":\"Dana Example\",\"facebook_pic\":\"http://127.0.0.1:8480/pictures/u100234.png\","
           "\"check_code\":\"a81f09c2\",\"level\":\"37\",\"exp\":\"152300\",\"min_exp\":\"150000\","
           "\"max_exp\":\"171000\",\"max_card\":\"4\",\"min_self\":\"0\",\"max_bet\":\"25000\","
           "\"level_up_coins\":\"20000\",\"level_up_chips\":\"10\",\"coins\":\"12345678901\",\"chips\":\"840\","
           "\"keys\":\"12\",\"item_coins\":\"3\",\"item_chips\":\"2\",\"item_chest\":\"1\",\"item_daubx1\":\"5\","
           "\"item_daubx2\":\"4\",\"item_daubx3\":\"3\",\"item_daubx4\":\"2\",\"item_instantx1\":\"1\","
           "\"item_instantx2\":\"1\",\"msg_count\":\"4\",\"collect_count\":\"9\",\"bonus_date\":\"3542\","
           "\"daily_event\":\"-1\",\"review\":\"0\",\"free_spin\":" +
           intArray(60, 0, 0) + ",\"bet\":" + intArray(10, 100, 100) + "}";
}

// The index alone decides the entry, so the text is the same in every run. Every fourth theme is
// bingo, and six in a row share a hotel id. For example, i = 2 is a slot theme of type 3 with 5
// columns in hotel 1, and i = 3 is bingo of type 10. The bingo test comes first, so i = 7 gets
// type 10 although 7 % 5 is 2.
std::string theme(int i) {
    bool bingo = i % 4 == 3;
    std::string t = "{\"version\":\"2\",\"name\":\"Theme number " + std::to_string(i) +
                    "\",\"hotel_id\":" + str(i / 6 + 1) + ",\"type\":" + str(bingo ? 10 : (i % 5 == 2 ? 3 : 1)) +
                    ",\"category\":" + quoted(bingo ? "bingo" : "slot") + ",\"column_cnt\":" + str(3 + i % 3) +
                    ",\"fixed_cost\":\"100\",\"bonus_game_type\":" + str(1 + i % 4) +
                    ",\"line\":\"25\",\"bet_min\":\"100\",\"card_max\":\"4\","
                    "\"checksum\":\"0cc175b9c0f1b6a831c399e269772661\",\"url\":\"http://127.0.0.1:8480/packs/theme" +
                    std::to_string(i + 1) + ".zip?v=2\",\"jackpot_coin\":\"1500000000\",\"bgm_id\":" + str(i % 6) +
                    ",\"jackpot_last_win_text\":\"Someone won 1,500,000,000 coins!\"";
    // The category also sets the shape of the lists: bingo themes get tables of four rows by two.
    if (bingo) {
        t += ",\"payout\":" + table(4, 2, 10) + ",\"item_reward\":" + table(4, 2, 1) +
             ",\"bonus_game_score\":" + table(4, 2, 5) + ",\"xp_daub\":[5]";
    } else {
        // The payout rows are as wide as column_cnt, since both use 3 + i % 3. Change the two
        // together.
        t += ",\"payout\":" + table(10, 3 + i % 3, 0) + ",\"item_reward\":[]" +
             ",\"bonus_game_score\":" + table(7, 7, 1) + ",\"xp_daub\":[]";
    }
    return t + "}";
}

// The opening levels run 1, 6, 11 and so on. machine_type and machine_theme are each one string
// holding six comma-separated entries, not JSON arrays, and the two lists must stay equally long.
std::string hotel(int i) {
    return "{\"hotel_id\":" + str(i + 1) + ",\"version\":\"2\",\"name\":\"Hotel number " + std::to_string(i + 1) +
           "\",\"open_level\":" + str(1 + i * 5) +
           ",\"short_name\":\"H" + std::to_string(i + 1) + "\",\"url\":\"http://127.0.0.1:8480/packs/hotel" +
           std::to_string(i + 1) +
           ".zip?v=2\",\"checksum\":\"92eb5ffee6ae2fec3ad71c777531578f\",\"machine_type\":\"slot,slot,slot,slot,slot,"
           "bingo\",\"machine_theme\":\"1,2,3,4,5,6\"}";
}

// quantity_special is one and a half times quantity: product 0 costs 199 and has 1000 and 1500.
std::string product(int i) {
    return "{\"product_id\":\".item_" + std::to_string(i) + "\",\"product_type\":" + str(1 + i % 5) +
           ",\"price\":" + str(199 + i * 100) + ",\"quantity\":" + str(1000 * (i + 1)) +
           ",\"quantity_special\":" + str(1500 * (i + 1)) + ",\"bonus_rate\":\"50\",\"level\":" + str(i % 10) + "}";
}

// Joins the packets by hand, so each literal that closes one list also opens the next; moving a
// section means moving its brackets and comma too. Some numbers are quoted and others bare, so the
// parser under test meets both forms.
std::string loginAnswer(int themes, int hotels) {
    std::string a = "{\"result_packet\":{\"status\":0,\"message\":\"ok\"},\"message_life\":5,"
                    "\"autodaub_base_cost\":2,\"cardchange_base_cost\":2,\"daily_base\":500,"
                    "\"daily_level_base\":100,\"bonus_coin\":200,\"bonus_chip\":5,\"bet_data\":{\"max_bet\":[";
    // Forty steps, from level 0 with value 100 to level 78 with value 4000. The std::string is
    // needed because a literal follows, and two char pointers cannot be added.
    for (int i = 0; i < 40; ++i)
        a += std::string(i ? "," : "") + "{\"level\":" + str(i * 2) + ",\"value\":" + str(100 * (i + 1)) + "}";
    a += "]},\"user_packet\":" + user();
    a += ",\"promotion_packet\":[";
    for (int i = 0; i < 5; ++i)
        a += std::string(i ? "," : "") + "{\"picture\":\"http://127.0.0.1:8480/pictures/promo" + std::to_string(i) +
             ".png?v=3\",\"url\":\"market://details?id=x" + std::to_string(i) +
             "\",\"url_scheme\":\"x" + std::to_string(i) + "://\",\"button_name\":\"btn_install\",\"open_rate\":\"30\"}";
    a += "],\"news_packet\":[";
    for (int i = 0; i < 5; ++i)
        a += std::string(i ? "," : "") + "{\"news_id\":" + std::to_string(i) +
             ",\"picture\":\"http://127.0.0.1:8480/pictures/news" + std::to_string(i) +
             ".png\",\"type\":\"hotel\",\"button_name\":\"btn_go\",\"button_position\":{\"x\":480,\"y\":120},"
             "\"open_rate\":40,\"target\":2}";
    a += "],\"event_packet\":{\"id\":\"7\",\"open_rate\":\"50\",\"picture\":\"http://127.0.0.1:8480/pictures/"
         "event7.png\",\"product_id\":[\".coins_1\",\".coins_2\",\".coins_3\"],\"button_position\":[{\"x\":200,"
         "\"y\":100},{\"x\":480,\"y\":100},{\"x\":760,\"y\":100}],\"button_name\":[\"b1\",\"b2\",\"b3\"]}";
    a += ",\"hotel_packet\":[";
    for (int i = 0; i < hotels; ++i) a += (i ? "," : "") + hotel(i);
    a += "],\"theme_packet\":[";
    for (int i = 0; i < themes; ++i) a += (i ? "," : "") + theme(i);
    a += "],\"product_packet\":[";
    for (int i = 0; i < 25; ++i) a += (i ? "," : "") + product(i);
    a += "],\"collection_packet\":[";
    for (int h = 0; h < hotels; ++h)
        a += std::string(h ? "," : "") + "{\"id\":" + std::to_string(h + 1) + ",\"values\":" + intArray(16, 0, 1) + "}";
    // Both lists hold one zero per hotel, so their length follows the hotels argument.
    a += "],\"collection_info_packet\":{\"completion\":" + intArray(hotels, 0, 0) +
         ",\"rewarded\":" + intArray(hotels, 0, 0) + "}";
    a += ",\"config_packet\":{\"bot_count\":300,\"bingoable_percent\":30,\"item_cool\":20,\"collection_percent\":10,"
         "\"collection_redraw\":50,\"bot_coin\":10,\"bot_chip\":10,\"bot_chest\":5,\"bot_daubx1\":20,\"bot_daubx2\":"
         "10,\"bot_daubx3\":5,\"bot_daubx4\":2,\"bot_instantx1\":5,\"bot_instantx2\":1,\"bot_max_card\":4,"
         "\"bot_card_dist\":[40,30,20,10],\"bot_miss_rate\":[5,10,15,20]}";
    return a + "}";
}

const std::string& answer() {
    static const std::string text = [] {
        // Grow the theme list until the answer reaches about 150 KiB.
        int themes = 30;
        // Each try rebuilds the whole text with one theme more. The loop ends at 153,600 bytes or
        // just above, since every theme adds to the length.
        std::string t = loginAnswer(themes, 10);
        while (t.size() < 150 * 1024) t = loginAnswer(++themes, 10);
        return t;
    }();
    return text;
}

void BM_HttpUtilParse(benchmark::State& state) {
    const std::string& text = answer();
    for (auto _ : state) {
        auto map = HttpUtil::parse(text.c_str());
        benchmark::DoNotOptimize(map.get());
        // Releasing the result and draining the pool inside the loop counts the cleanup in the
        // time and keeps one iteration's objects from piling up into the next.
        map.reset();
        engine::AutoreleasePool::drain();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
// The five repetitions must be reported one by one, because RatioReporter skips aggregates and
// keeps the lowest time. With ReportAggregatesOnly it would have no times and print no ratio.
BENCHMARK(BM_HttpUtilParse)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_RapidJsonDomParse(benchmark::State& state) {
    const std::string& text = answer();
    for (auto _ : state) {
        // The document is local to the iteration, so freeing the DOM is timed here too, as it is
        // for HttpUtil::parse.
        rapidjson::Document doc;
        doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
        benchmark::DoNotOptimize(doc.IsObject());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_RapidJsonDomParse)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    engine::Log::setEcho(false);
    benchmark::Initialize(&argc, argv);
    // Asking for the size builds the text now, ahead of both benchmarks.
    std::printf("login answer: %zu bytes\n", answer().size());
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench::printRatio(reporter, {"BM_HttpUtilParse", "HttpUtil::parse"}, {"BM_RapidJsonDomParse", "RapidJSON DOM"}, "us",
                      1, 3.0);
    benchmark::Shutdown();
    return 0;
}
