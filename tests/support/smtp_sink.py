#!/usr/bin/python3
"""A real SMTP server on loopback for the tests: stores every message it accepts.

Prints the port it listens on (a free one chosen by the system) as its first line, then serves
until it is terminated. For message N it writes into the output directory:
  N.eml      the message as received
  N.env      the envelope: sender on the first line, then one recipient a line
  N.subject  the Subject header, decoded
  N.parts    one line a leaf part: "content type<TAB>disposition<TAB>file name"
  N.part<K>  the decoded content of leaf part K (from 0)
Options: --tls CERT KEY (offer STARTTLS, or with --implicit speak TLS from the first byte),
--auth USER:PASSWORD (require this login).
"""
import argparse
import asyncio
import email
import email.policy
import email.utils
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult


def file_name(part):
    params = part.get_params(header="content-disposition", failobj=[])
    exact = [value for key, value in params if key == "filename" and isinstance(value, tuple)]
    if exact:
        return email.utils.collapse_rfc2231_value(exact[0])
    return part.get_filename() or ""


class Store:
    def __init__(self, out):
        self.out = out
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.out, str(self.count))
        raw = envelope.original_content or envelope.content
        with open(base + ".eml", "wb") as f:
            f.write(raw)
        with open(base + ".env", "w") as f:
            f.write("\n".join([envelope.mail_from] + list(envelope.rcpt_tos)) + "\n")
        message = email.message_from_bytes(raw, policy=email.policy.default)
        with open(base + ".subject", "w", encoding="utf-8") as f:
            f.write(str(message["subject"] or ""))
        leaves = [part for part in message.walk() if not part.is_multipart()]
        # The legacy parser keeps both file name forms; the RFC 2231 one is the exact name.
        legacy = [part for part in email.message_from_bytes(raw).walk() if not part.is_multipart()]
        with open(base + ".parts", "w", encoding="utf-8") as f:
            for k, part in enumerate(leaves):
                f.write("%s\t%s\t%s\n" % (part.get_content_type(), part.get_content_disposition() or "",
                                          file_name(legacy[k])))
                with open("%s.part%d" % (base, k), "wb") as p:
                    p.write(part.get_payload(decode=True) or b"")
        return "250 Message accepted"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--implicit", action="store_true")
    parser.add_argument("--auth")
    args = parser.parse_args()

    context = None
    if args.tls:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.tls[0], args.tls[1])

    options = {}
    if args.auth:
        user, password = args.auth.split(":", 1)

        def check(server, session, envelope, mechanism, data):
            ok = data.login == user.encode() and data.password == password.encode()
            return AuthResult(success=ok, handled=False)

        options.update(authenticator=check, auth_required=True, auth_require_tls=True)
    if context and not args.implicit:
        options.update(tls_context=context, require_starttls=True)

    store = Store(args.out)

    async def serve():
        loop = asyncio.get_running_loop()
        server = await loop.create_server(lambda: SMTP(store, hostname="sink.test", **options), "127.0.0.1", 0,
                                          ssl=context if args.implicit else None)
        print(server.sockets[0].getsockname()[1], flush=True)
        await server.serve_forever()

    asyncio.run(serve())


if __name__ == "__main__":
    sys.exit(main())
