/*
 * Feeds canned HTTP/1.x answers to HttpAnswerReader and checks the state, status and body it ends
 * with. The first test runs a table of answers, each fed once as a whole and once byte by byte to
 * a new reader, with end() standing for the closed connection. The second test keeps feeding
 * headers or chunks without end, so only the reader's own caps stop the loops.
 */
#include "HttpAnswerReader.h"
#include <gtest/gtest.h>

namespace {

using State = HttpAnswerReader::State;

// One row of the table: the bytes to feed and the outcome expected once they are used up.
struct Case {
    const char* what;
    QByteArray answer;
    bool closed; // the connection ends after the bytes
    State state;
    // Rows that expect State::Failed hold 0 and an empty body here as fillers; the loop goes on to
    // the next run before comparing them.
    int status;
    QByteArray body;
};

// Every answer is read whole and also one byte at a time: where the bytes break never matters.
TEST(HttpAnswerReader, ReadsEveryFramingAndFailsPastEachCap) {
    // The caps are 256 bytes of header and 16 bytes of body, small enough for short rows to sit on
    // either side of them.
    const HttpAnswerReader::Limits limits{256, 16};
    // At 305 bytes this one line is longer than the whole header cap. It serves both as a header
    // line and as a trailer line.
    const QByteArray longHeader = "X: " + QByteArray(300, 'x') + "\r\n";
    // The caps count totals, not single pieces. Sixty lines of 6 bytes make 360, twenty interim
    // answers of 25 bytes make 500, and both pass 256. Two chunks of 9 declare 18 bytes against
    // 16, so that row fails at the second size line, before its data arrives.
    const Case cases[] = {
        {"by length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloIGNORED", false,
         State::Complete, 200, "hello"},
        {"bare line feeds", "HTTP/1.0 404 Not Found\nContent-Length: 2\n\nno", false,
         State::Complete, 404, "no"},
        {"chunked with a trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;x=1\r\nabc\r\n2\r\nde\r\n0\r\n"
         "T: v\r\n\r\n",
         false, State::Complete, 200, "abcde"},
        {"up to the close", "HTTP/1.1 200 OK\r\n\r\nto the end", true, State::Complete, 200,
         "to the end"},
        {"interim answer first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n"
                                 "Content-Length: 1\r\n\r\nx",
         false, State::Complete, 200, "x"},
        {"no body", "HTTP/1.1 304 Not Modified\r\nContent-Length: 9\r\n\r\n", false,
         State::Complete, 304, ""},
        {"body at its cap", "HTTP/1.1 200 OK\r\nContent-Length: 16\r\n\r\n" + QByteArray(16, 'b'),
         false, State::Complete, 200, QByteArray(16, 'b')},
        {"declared length past the cap", "HTTP/1.1 200 OK\r\nContent-Length: 17\r\n\r\n", false,
         State::Failed, 0, ""},
        {"body past the cap up to the close", "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(17, 'b'),
         true, State::Failed, 0, ""},
        {"chunks past the cap",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\n123456789\r\n9\r\n", false,
         State::Failed, 0, ""},
        {"one header line past the cap", "HTTP/1.1 200 OK\r\n" + longHeader, false,
         State::Failed, 0, ""},
        {"many short header lines past the cap",
         "HTTP/1.1 200 OK\r\n" + QByteArray("A: b\r\n").repeated(60), false, State::Failed, 0, ""},
        {"interim answers past the cap", QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(20),
         false, State::Failed, 0, ""},
        {"trailer past the cap",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n" + longHeader, false,
         State::Failed, 0, ""},
        {"no status line", "<?xml version=\"1.0\"?>\r\n\r\n", false, State::Failed, 0, ""},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab",
         false, State::Failed, 0, ""},
        {"chunk size not a number",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, State::Failed, 0,
         ""},
        {"closed inside the header", "HTTP/1.1 200 OK\r\nContent-", true, State::Failed, 0, ""},
        {"closed before the length", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc", true,
         State::Failed, 0, ""},
    };
    for (const Case& c : cases) {
        for (const bool byteByByte : {false, true}) {
            // All rows share the assertions below, so the trace is what tells which row and which
            // way of feeding failed.
            SCOPED_TRACE(std::string(c.what) + (byteByByte ? ", byte by byte" : ""));
            HttpAnswerReader reader(limits);
            // Feeding stops as soon as the reader leaves Reading, so bytes after a complete
            // answer, such as IGNORED, reach it only in the whole feed.
            if (byteByByte)
                for (qsizetype i = 0; i < c.answer.size() && reader.state() == State::Reading; ++i)
                    reader.feed(QByteArrayView(c.answer).sliced(i, 1));
            else
                reader.feed(c.answer);
            // A reader that has already failed on a cap gets this call too and must stay Failed.
            if (c.closed)
                reader.end();
            ASSERT_EQ(reader.state(), c.state) << reader.failure().toStdString();
            if (c.state == State::Failed) {
                // A failure has to come with a text that says why.
                EXPECT_FALSE(reader.failure().isEmpty());
                continue;
            }
            EXPECT_EQ(reader.status(), c.status);
            EXPECT_EQ(reader.body(), c.body);
        }
    }
}

TEST(HttpAnswerReader, AnAnswerThatNeverEndsKeepsNoMoreThanTheCaps) {
    const HttpAnswerReader::Limits limits{1024, 4096};
    HttpAnswerReader headers(limits);
    headers.feed("HTTP/1.1 200 OK\r\n");
    // Each line is 62 bytes. After the 17 bytes of the status line, 16 of them fit into 1024 and
    // the next one crosses the cap, hence the bound of 20 below.
    const QByteArray line = "X-Filler: " + QByteArray(50, 'x') + "\r\n";
    int lines = 0;
    while (headers.feed(line) == State::Reading)
        ++lines;
    EXPECT_LT(lines, 20);
    EXPECT_EQ(headers.state(), State::Failed);
    EXPECT_FALSE(headers.headerComplete());

    HttpAnswerReader body(limits);
    body.feed("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
    EXPECT_TRUE(body.headerComplete());
    int chunks = 0;
    // The size is hexadecimal: 10 announces 16 bytes. 256 such chunks fill the 4096 exactly and
    // still leave the reader Reading; the 257th ends the loop and is not counted.
    while (body.feed("10\r\n0123456789abcdef\r\n") == State::Reading)
        ++chunks;
    EXPECT_EQ(chunks, 4096 / 16);
    EXPECT_LE(body.body().size(), 4096);
}

} // namespace
