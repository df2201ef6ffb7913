// arvi-gateway-sim: the substitute SMS gateway, for the demo and for tests run as processes.

#include "GatewaySim.h"
#include "platform/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Writes the message to stderr with the program's name in front and ends the process with exit
// status 2, so callers never continue after a bad option.
[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "arvi-gateway-sim: %s\n", qUtf8Printable(message));
    std::exit(2);
}

// Reads an option as an int and stops the program if the text is not a number or is below the
// minimum; for example --delay -5 with minimum 0 fails with "--delay needs a whole number of at
// least 0.". Callers check upper bounds themselves.
int intValue(const QCommandLineParser &parser, const QString &name, int minimum)
{
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < minimum)
        fail(u"--%1 needs a whole number of at least %2."_s.arg(name).arg(minimum));
    return value;
}

} // namespace

int main(int argc, char **argv)
{
    // The application object must exist before its arguments are read and before the event loop
    // runs.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"arvi-gateway-sim"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Yerine geçen SMS servisi: 127.0.0.1 üzerinde %1 adresinde bir SOAP 1.2 servisi, tanımı ?WSDL adresinde."_s
            .arg(GatewaySim::kServicePath));
    parser.addOptions({
        {u"port"_s, u"Dinlenecek port; 0 boş bir port alır (varsayılan %1)."_s.arg(GatewaySim::kDefaultPort),
         u"port"_s, QString::number(GatewaySim::kDefaultPort)},
        {u"namespace"_s, u"Servisin ad alanı (varsayılan %1)."_s.arg(GatewaySim::kDefaultNamespace), u"uri"_s,
         GatewaySim::kDefaultNamespace.toString()},
        {u"refuse-login"_s, u"Her girişe RTCD -1 ile cevap verir."_s},
        {u"reject"_s, u"Bu düzenli ifadeye uyan numaralara eksi bir mesaj numarası verir."_s, u"regex"_s},
        {u"answer-limit"_s, u"Her paketin yalnız ilk N mesajına cevap verir."_s, u"N"_s},
        {u"fail"_s,
         u"Bir SOAP Receiver ya da Sender hatası, bir HTTP hatası (--http-status), bozuk bir gövde, "
         u"reddedilen "
         "bir paket (RTCD 0) ya da hiç cevap vermemekle başarısız olur."_s,
         u"soap-fault|sender-fault|http-error|malformed|refuse-batch|hang"_s},
        {u"http-status"_s, u"--fail http-error ile dönen durum kodu (varsayılan 503)."_s, u"status"_s,
         u"503"_s},
        {u"fail-on"_s, u"Başarısız olan işlem (varsayılan: her işlem)."_s, u"operation"_s},
        {u"delay"_s, u"Her cevaptan önce bu kadar milisaniye bekler."_s, u"ms"_s},
        {u"max-request-bytes"_s,
         u"Daha uzun istekleri bir SOAP hatasıyla reddeder (varsayılan %1)."_s.arg(
             GatewaySim::kDefaultMaxRequestBytes),
         u"bytes"_s, QString::number(GatewaySim::kDefaultMaxRequestBytes)},
        {u"style"_s, u"Sonuçların yazılışı: default (ASP.NET), prefixed (SOAP başlığıyla), unqualified."_s,
         u"default|prefixed|unqualified"_s},
    });
    processCommandLine(parser, QCoreApplication::arguments());
    // Any positional argument is an error, but only the first one is named in the usage message.
    if (!parser.positionalArguments().isEmpty())
        failWithUsage(parser, u"Beklenmeyen argüman: "_s + parser.positionalArguments().constFirst());

    GatewaySim sim;
    GatewaySim::Options &options = sim.options();
    options.serviceNamespace = parser.value(u"namespace"_s);
    options.refuseLogin = parser.isSet(u"refuse-login"_s);
    if (parser.isSet(u"reject"_s)) {
        options.rejectPattern.setPattern(parser.value(u"reject"_s));
        // An invalid regular expression stops the program at startup instead of being found later.
        if (!options.rejectPattern.isValid())
            fail(u"--reject: %1."_s.arg(options.rejectPattern.errorString()));
    }
    if (parser.isSet(u"answer-limit"_s))
        options.answerLimit = intValue(parser, u"answer-limit"_s, 0);
    if (parser.isSet(u"fail"_s)) {
        const QString failure = parser.value(u"fail"_s);
        // Maps each accepted --fail word to its enum value. The comparison is exact and
        // case-sensitive, so a word that is not in the table, such as "Hang", is rejected.
        const std::pair<QStringView, GatewaySim::Failure> failures[] = {
            {u"soap-fault", GatewaySim::Failure::SoapFault},
            {u"sender-fault", GatewaySim::Failure::SenderFault},
            {u"http-error", GatewaySim::Failure::HttpError},
            {u"malformed", GatewaySim::Failure::Malformed},
            {u"refuse-batch", GatewaySim::Failure::RefuseBatch},
            {u"hang", GatewaySim::Failure::Hang},
        };
        const auto chosen = std::find_if(std::begin(failures), std::end(failures),
                                         [&failure](const auto &f) { return f.first == failure; });
        if (chosen == std::end(failures))
            fail(u"--fail must be soap-fault, sender-fault, http-error, malformed, refuse-batch or hang."_s);
        options.failure = chosen->second;
    }
    // This is read even without --fail because the option has a default of 503. The lower bound
    // comes from intValue and the upper bound from the next check: 600 passes intValue but is then
    // refused.
    options.httpStatus = intValue(parser, u"http-status"_s, 400);
    if (options.httpStatus > 599)
        fail(u"--http-status must be between 400 and 599."_s);
    // This is an empty string when --fail-on is not given, because the option has no default.
    options.failOperation = parser.value(u"fail-on"_s);
    if (parser.isSet(u"delay"_s))
        options.delayMs = intValue(parser, u"delay"_s, 0);
    // The default comes from the option definition, and the minimum of 1 refuses zero and negative
    // sizes.
    options.maxRequestBytes = intValue(parser, u"max-request-bytes"_s, 1);
    if (parser.isSet(u"style"_s)) {
        const QString style = parser.value(u"style"_s);
        if (style == u"default")
            options.style = GatewaySim::Style::DefaultNamespace;
        else if (style == u"prefixed")
            options.style = GatewaySim::Style::Prefixed;
        else if (style == u"unqualified")
            options.style = GatewaySim::Style::Unqualified;
        else
            fail(u"--style must be default, prefixed or unqualified."_s);
    }

    // Zero is allowed here. The upper bound is checked before the cast, so 70000 is refused
    // instead of being narrowed to a different 16-bit port.
    const int port = intValue(parser, u"port"_s, 0);
    if (port > 65535 || !sim.listen(quint16(port)))
        fail(u"cannot listen on 127.0.0.1:%1: %2"_s.arg(port).arg(sim.errorString()));

    // Only the operation and the status are printed: requests carry passwords.
    QObject::connect(&sim, &GatewaySim::requestAnswered, &sim, [](const QString &operation, int status) {
        // An empty operation name is printed as "-". Stdout is flushed after each line so a parent
        // process reading a pipe sees every answer at once.
        std::printf("%s -> HTTP %d\n", qUtf8Printable(operation.isEmpty() ? u"-"_s : operation), status);
        std::fflush(stdout);
    });
    // This line is flushed right away so a process that starts the simulator can read the service
    // URL before any request arrives.
    std::printf("arvi-gateway-sim listening on %s\n", qUtf8Printable(sim.serviceUrl().toString()));
    std::fflush(stdout);
    // Requests are served only while the event loop runs; its exit code becomes the process's exit
    // code.
    return app.exec();
}
